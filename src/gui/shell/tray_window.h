#pragma once

#include "gui/common/toggle_state.h"

#include <QObject>
#include <QString>

#include <memory>

class QAction;
class QMenu;
class QSystemTrayIcon;
class QTimer;

namespace swivelton {

class ConfigDocument;
class InstanceModel;
class StateIcons;

// The windows the tray menu opens.
class TrayCommands {
public:
    virtual ~TrayCommands() = default;
    virtual void showOptions() = 0;
    virtual void openBrowseKill() = 0;
    virtual void showHelp() = 0;
    virtual void showAbout() = 0;
    // How many programs Off closed that the next On starts again.
    virtual int closedProgramCount() = 0;
};

// The program's presence in the system tray, one view of the instance: the state with its icon and tooltip, the
// tray menu, and the double-click that activates.
class TrayWindow : public QObject {
    Q_OBJECT
public:
    TrayWindow(InstanceModel& model, ConfigDocument& document, const StateIcons& icons, TrayCommands& commands,
               QObject* parent = nullptr);
    ~TrayWindow() override;

    // Puts the icon up with the current picture and tooltip, or shows them on the icon that is up; false when
    // there is no tray to take it (yet).
    bool showIcon();
    void hideIcon();

    // What the tray shows now.
    QString trayToolTip() const;
    QSystemTrayIcon* trayIcon() const { return m_tray; }
    QMenu* menu() const { return m_menu.get(); }
    // What holds the state, shown in the tooltip and the menu while it is not empty ("Off while game.bin runs").
    void setHoldNote(const QString& note);
    // Shows a short message beside the tray that needs no answer.
    void notify(const QString& title, const QString& body);

private:
    void buildMenu();
    void onActivated(int reason);
    void doubleClicked();
    void openMenu();
    void retryTray();
    void watchStatusNotifierWatcher();
    void showState(ToggleState state);
    void showClosedProgramCount();

    InstanceModel& m_model;
    ConfigDocument& m_document;
    const StateIcons& m_icons;
    TrayCommands& m_commands;
    std::unique_ptr<QMenu> m_menu;
    QAction* m_onItem = nullptr;
    QAction* m_offItem = nullptr;
    QAction* m_startAgainItem = nullptr;
    QSystemTrayIcon* m_tray;
    QTimer* m_singleClick;
    // Runs from a double-click to the end of the interval its first click began; clicks meanwhile are part of it.
    QTimer* m_doubleClickRest;
    QTimer* m_trayRetry;
    QString m_holdNote;
};

// The tooltip as the tray takes it: one blank added, at most 63 characters.
QString trayToolTipText(const QString& text);

} // namespace swivelton
