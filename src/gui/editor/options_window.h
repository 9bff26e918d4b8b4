#pragma once

#include <QIcon>
#include <QMainWindow>

#include <string>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QSlider;

namespace swivelton {

class CheckListModel;
class RadioGroup;
class StartWithLogin;
class ToggleConfig;

// The options window. Its controls are the working copy of the configuration between a load and a save, and
// other windows read some of them directly (icons, tooltips, double-click action, lists), so they always hold
// current values, also while the window is hidden.
class OptionsWindow : public QMainWindow {
    Q_OBJECT
public:
    OptionsWindow(ToggleConfig& config, StartWithLogin& startWithLogin, QWidget* parent = nullptr);
    ~OptionsWindow() override;

    ToggleConfig& config() { return m_config; }

    bool LoadConfigFile(const std::string& path);
    bool SaveConfigFile(const std::string& path);
    void SaveConfig();
    void SaveConfigAs();
    // Offers to save unsaved changes; false when the caller must not go on.
    bool QuerySaveChanges();
    // After a walk has rewritten lines of a list.
    void refreshLists();
    void ConfigToControls();
    void ControlsToConfig();
    void PreShow();
    void UpdateCaption();

    bool configDirty() const { return m_configDirty; }
    void SetDirty();
    // Picks an icon file for the On or the Off state; it takes effect in the tray at once.
    void ChangeIcon(bool on);
    void ResetIcons();
    const std::string& currentConfigFile() const { return m_currentConfigFile; }
    void setCurrentConfigFile(const std::string& path);

    // The window's size with its frame, as the settings keep it.
    QSize outerSize() const;
    void setOuterSize(const QSize& size);

    // The tray icon of each state as the window shows it.
    QIcon onIcon() const { return m_onIcon; }
    QIcon offIcon() const { return m_offIcon; }

    QCheckBox* CheckBox1;
    QCheckBox* CheckBox5;
    QCheckBox* CheckBox2;
    RadioGroup* ClickAction;
    QLabel* IconOn;
    QLabel* IconOff;
    QLineEdit* OnTooltip;
    QLineEdit* OffTooltip;
    RadioGroup* StartLocation;
    RadioGroup* StartState;
    QSlider* TrackBar1;
    QCheckBox* CheckBox3;
    QCheckBox* CheckBox4;
    QListView* CheckListBox1;
    QListView* CheckListBox2;

signals:
    // An icon or a tooltip changed: the tray follows at once.
    void trayAppearanceChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildControls();
    void ResizeIt();
    void showIcon(bool on, const std::string& path);

    ToggleConfig& m_config;
    StartWithLogin& m_startWithLogin;
    CheckListModel* m_runModel;
    CheckListModel* m_terminateModel;
    QIcon m_onIcon;
    QIcon m_offIcon;
    bool m_configDirty = false;
    std::string m_currentConfigFile;

    QLabel* Image3;
    QGroupBox* m_appearance;
    QLabel* m_onTooltipLabel;
    QLabel* m_offTooltipLabel;
    QGroupBox* m_messages;
    QGroupBox* m_lists;
    QLabel* m_terminateHeading;
    QLabel* m_terminateHint;
    QPushButton* m_browseKill;
};

} // namespace swivelton
