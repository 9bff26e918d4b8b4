#pragma once

#include <QWidget>

class QCheckBox;
class QMenu;
class QPushButton;
class QRadioButton;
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
    // Ends the program: closes the main window once pending work (window states of new programs) is done.
    virtual void endProgram() = 0;
};

// The program's presence in the system tray: the icon and tooltip of the current state (On or Off), the tray
// menu, and the toggle. The window itself is never shown in normal use.
class TrayWindow : public QWidget {
    Q_OBJECT
public:
    TrayWindow(OptionsWindow& options, AttentionDialog& attention, WalkGate& walks, TrayCommands& commands,
               QWidget* parent = nullptr);

    // 0 add, 1 modify, 2 delete; false when there is no tray to take it.
    bool NotifyTray(int action);
    bool RefreshTrayIcon();
    void SetStateOn();
    void SetStateOff();
    bool isOn() const;

    void GoActivate();
    void Toggle();
    void RunNow();
    void TerminateNow();
    void Properties1Click();
    void Shutdown1Click();

    // What the tray shows now.
    QString trayToolTip() const;
    QSystemTrayIcon* trayIcon() const { return m_tray; }
    QMenu* PopupMenu1;

private:
    void onActivated(int reason);
    void openMenu();
    void retryTray();

    OptionsWindow& m_options;
    AttentionDialog& m_attention;
    WalkGate& m_walks;
    TrayCommands& m_commands;
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QCheckBox* CheckBox1;
    QPushButton* Button1;
    QSystemTrayIcon* m_tray;
    QTimer* m_singleClick;
    QTimer* m_trayRetry;
};

// The tooltip as the tray takes it: one blank added, at most 63 characters.
QString TrayToolTipText(const QString& text);

} // namespace swivelton
