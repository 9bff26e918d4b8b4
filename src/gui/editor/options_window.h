#pragma once

#include "config/toggle_config.h"
#include "gui/common/toggle_state.h"

#include <QIcon>
#include <QMainWindow>

#include <memory>
#include <string>

class QButtonGroup;

namespace Ui {
class OptionsWindow;
}

namespace swivelton {

class CheckListModel;
class StartWithLogin;

// The options window. Its controls are the working copy of the configuration between a load and a save; the tray
// and the start-up read their current values through the accessors below, also while the window is hidden.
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
    // Picks an icon file for a state; it takes effect in the tray at once.
    void ChangeIcon(ToggleState state);
    void ResetIcons();
    const std::string& currentConfigFile() const { return m_currentConfigFile; }
    void setCurrentConfigFile(const std::string& path);

    // The window's size with its frame, as the settings keep it. Never larger than the screen's free area.
    QSize outerSize() const;
    void setOuterSize(const QSize& size);

    // The current values of the controls the tray and the start-up act on.
    QIcon stateIcon(ToggleState state) const { return state == ToggleState::On ? m_onIcon : m_offIcon; }
    QString stateTooltip(ToggleState state) const;
    DoubleClickAction doubleClickAction() const;
    StartState startState() const;
    StartLocation startLocation() const;
    bool activateOnLaunch() const;
    bool quitAfterActivating() const;

signals:
    // An icon or a tooltip changed: the tray follows at once.
    void trayAppearanceChanged();

private:
    void connectEdits();
    void showIcon(ToggleState state, const std::string& path);

    std::unique_ptr<Ui::OptionsWindow> m_ui;
    ToggleConfig& m_config;
    StartWithLogin& m_startWithLogin;
    CheckListModel* m_runModel;
    CheckListModel* m_terminateModel;
    QButtonGroup* m_doubleClickChoices;
    QButtonGroup* m_startLocationChoices;
    QButtonGroup* m_startStateChoices;
    QIcon m_onIcon;
    QIcon m_offIcon;
    bool m_configDirty = false;
    std::string m_currentConfigFile;
};

} // namespace swivelton
