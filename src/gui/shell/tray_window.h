#pragma once

#include "gui/common/toggle_state.h"

#include <QObject>

#include <memory>

class QAction;
class QMenu;
class QSystemTrayIcon;
class QTimer;

namespace swivelton {

class OptionsWindow;
class AttentionDialog;
class WalkGate;

// What the tray's commands need from the running instance beyond the tray itself.
class TrayCommands {
public:
    virtual ~TrayCommands() = default;
    // Walks over the Terminate list and the Run list, the options window's controls copied first.
    virtual void terminateCheckedProcesses() = 0;
    virtual void runCheckedPrograms() = 0;
    // The file was taken from the last one used; then a toggle never quits the program.
    virtual bool loadedFromLastFile() const = 0;
    virtual void saveGlobalSettings() = 0;
    // Whether the last walk was stopped before its end (Stop, Esc or a termination signal).
    virtual bool walkStopped() const { return false; }
    // Ends the program: closes the main window once pending work (window states of new programs) is done.
    virtual void endProgram() = 0;
    virtual void openBrowseKill() = 0;
    virtual void showHelp() = 0;
    virtual void showAbout() = 0;
};

// How the icon in the tray changes.
enum class TrayChange { Add, Modify, Delete };

// The program's presence in the system tray: the state (On or Off) with its icon and tooltip, the tray menu, and
// the toggle.
class TrayWindow : public QObject {
    Q_OBJECT
public:
    TrayWindow(OptionsWindow& options, AttentionDialog& attention, WalkGate& walks, TrayCommands& commands,
               QObject* parent = nullptr);
    ~TrayWindow() override;

    // False when there is no tray to take the change (yet).
    bool NotifyTray(TrayChange change);
    bool RefreshTrayIcon();
    void SetStateOn();
    void SetStateOff();
    ToggleState state() const { return m_state; }

    void GoActivate();
    void Toggle();
    void RunNow();
    void TerminateNow();
    void showOptions();
    void shutDown();

    // What the tray shows now.
    QString trayToolTip() const;
    QSystemTrayIcon* trayIcon() const { return m_tray; }
    QMenu* menu() const { return m_menu.get(); }
    // Shows a short message beside the tray that needs no answer.
    void notify(const QString& title, const QString& body);

private:
    void buildMenu();
    void onActivated(int reason);
    void openMenu();
    void retryTray();
    void watchStatusNotifierWatcher();
    void setState(ToggleState state);

    OptionsWindow& m_options;
    AttentionDialog& m_attention;
    WalkGate& m_walks;
    TrayCommands& m_commands;
    ToggleState m_state = ToggleState::On;
    // The last run or termination was stopped before its end; the state went back to what it was.
    bool m_walkStopped = false;
    std::unique_ptr<QMenu> m_menu;
    QAction* m_onItem = nullptr;
    QAction* m_offItem = nullptr;
    QSystemTrayIcon* m_tray;
    QTimer* m_singleClick;
    QTimer* m_trayRetry;
};

// The tooltip as the tray takes it: one blank added, at most 63 characters.
QString TrayToolTipText(const QString& text);

} // namespace swivelton
