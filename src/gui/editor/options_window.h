#pragma once

#include "config/toggle_config.h"
#include "gui/common/toggle_state.h"

#include <QIcon>
#include <QMainWindow>

#include <memory>
#include <string>

class QButtonGroup;
class QListView;

namespace Ui {
class OptionsWindow;
}

namespace swivelton {

class AutoAddRunning;
class BrowseKillOpening;
class CheckListModel;
class HelpTopics;
class OptionsCommands;
class OverwritePrompt;
class ProcessEntryDialog;
class ProcessPicking;
class ProgramEntryDialog;
class SaveChangesPrompt;
class SelectFirstNotice;
class StartWithLogin;
class WalkGate;

// What the options window works with beyond the configuration itself.
struct OptionsServices {
    StartWithLogin& startWithLogin;
    OptionsCommands& commands;
    WalkGate& walks;
    HelpTopics& help;
    ProcessPicking& picker;
    AutoAddRunning& autoAdd;
    BrowseKillOpening& browseKill;
    // The first-entry hints of the two entry dialogs, as the settings keep them.
    bool& programHint;
    bool& processHint;
};

// The options window. The configuration is the working copy between a load and a save: every edit goes straight
// into it, so the tray and the start-up read current values while the window is hidden. The controls are built
// when first needed, since most runs never open the window and building them loads fonts and styles.
class OptionsWindow : public QMainWindow {
    Q_OBJECT
public:
    OptionsWindow(ToggleConfig& config, const OptionsServices& services, QWidget* parent = nullptr);
    ~OptionsWindow() override;

    ToggleConfig& config() { return m_config; }

    void NewConfig();
    // Adds every running program that no list names yet to both lists.
    void RunAutoAdd();
    void LoadConfig();
    bool LoadConfigFile(const std::string& path);
    bool SaveConfigFile(const std::string& path);
    void SaveConfig();
    void SaveConfigAs();
    // Offers to save unsaved changes; false when the caller must not go on.
    bool QuerySaveChanges();
    // After a walk has rewritten lines of a list.
    void refreshLists();
    // After the configuration was replaced: the controls, icons, tray and caption follow it.
    void ConfigToControls();
    // Takes in what another window holds for the configuration (BrowseKill's default checks).
    void ControlsToConfig();
    void PreShow();
    void UpdateCaption();

    bool configDirty() const { return m_configDirty; }
    void SetDirty();
    // Picks an icon file for a state; it takes effect in the tray at once.
    void ChangeIcon(ToggleState state);
    void ResetIcons();
    // The line commands of the two lists; each acts on the list's selected line where it needs one.
    void AddProgramEntry();
    void EditProgramEntry();
    void DeleteProgramEntry();
    void DoProgramEntry();
    void AddProcessEntry();
    void EditProcessEntry();
    void DeleteProcessEntry();
    void DoProcessEntry();

    const std::string& currentConfigFile() const { return m_currentConfigFile; }
    void setCurrentConfigFile(const std::string& path);

    // The window's size with its frame, as the settings keep it. Never larger than the screen's free area.
    QSize outerSize() const;
    void setOuterSize(const QSize& size);

    // The current values the tray and the start-up act on.
    QIcon stateIcon(ToggleState state) const { return state == ToggleState::On ? m_onIcon : m_offIcon; }
    QString stateTooltip(ToggleState state) const;
    DoubleClickAction doubleClickAction() const { return m_config.DoubleClick_Action; }
    StartState startState() const { return m_config.Start_State; }
    StartLocation startLocation() const { return m_config.Start_Location; }
    bool activateOnLaunch() const { return m_config.Activate_onLaunch; }
    bool quitAfterActivating() const { return m_config.Quit_after_activate; }

    // Builds the controls unless they are built; showing the window does it too.
    void ensureControls() { controls(); }
    void setVisible(bool visible) override;

signals:
    // An icon or a tooltip changed: the tray follows at once.
    void trayAppearanceChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Ui::OptionsWindow& controls();
    // Shows the configuration's values in the controls, which must be built.
    void fillControls();
    void buildMainMenu();
    void buildListMenus();
    void connectEdits();
    // An edit in a control goes into the configuration, which counts as changed; filling the controls is no edit.
    template <typename Value> bool edit(Value& setting, Value value) {
        if (m_fillingControls)
            return false;
        setting = std::move(value);
        SetDirty();
        return true;
    }
    // The list's selected row; -1 after telling the user that a line must be selected first.
    int selectedRow(const QListView* list);
    void showProgramEntry(int row);
    void showProcessEntry(int row);
    // Appends a checked line and selects it; tells the user when the list is full.
    void appendLine(QListView* list, const std::string& line);
    void showIcon(ToggleState state, const std::string& path);
    void showIconImages();

    std::unique_ptr<Ui::OptionsWindow> m_ui;
    ToggleConfig& m_config;
    OptionsServices m_services;
    // Built when first asked for: their hints load fonts that start-up does not need.
    ProgramEntryDialog& programEntry();
    ProcessEntryDialog& processEntry();
    ProgramEntryDialog* m_programEntry = nullptr;
    ProcessEntryDialog* m_processEntry = nullptr;
    SelectFirstNotice* m_selectFirst = nullptr;
    OverwritePrompt* m_overwrite = nullptr;
    SaveChangesPrompt* m_saveChanges = nullptr;
    CheckListModel* m_runModel;
    CheckListModel* m_terminateModel;
    QButtonGroup* m_doubleClickChoices = nullptr;
    QButtonGroup* m_startLocationChoices = nullptr;
    QButtonGroup* m_startStateChoices = nullptr;
    // Set while the controls take the configuration's values, which are no edits.
    bool m_fillingControls = false;
    QIcon m_onIcon;
    QIcon m_offIcon;
    bool m_configDirty = false;
    std::string m_currentConfigFile;
};

} // namespace swivelton
