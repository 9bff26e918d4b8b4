#pragma once

#include "config/toggle_config.h"
#include "gui/common/toggle_state.h"

#include <QIcon>
#include <QMainWindow>

#include <memory>
#include <string>

class QButtonGroup;
class QListView;
class QMenu;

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

// The options window. Its controls are the working copy of the configuration between a load and a save; the tray
// and the start-up read their current values through the accessors below, also while the window is hidden.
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
    void ConfigToControls();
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

    // The current values of the controls the tray and the start-up act on.
    QIcon stateIcon(ToggleState state) const { return state == ToggleState::On ? m_onIcon : m_offIcon; }
    QString stateTooltip(ToggleState state) const;
    DoubleClickAction doubleClickAction() const;
    StartState startState() const;
    StartLocation startLocation() const;
    bool activateOnLaunch() const;
    bool quitAfterActivating() const;

    QMenu* runListMenu() const { return m_runMenu; }
    QMenu* terminateListMenu() const { return m_terminateMenu; }

signals:
    // An icon or a tooltip changed: the tray follows at once.
    void trayAppearanceChanged();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The minimum size measures every text, which loads the fonts: left until the window first shows.
    void settleMinimumSize();
    bool m_minimumSettled = false;
    void buildMainMenu();
    void buildListMenus();
    void connectEdits();
    void TooltipChanges();
    // The list's selected row; -1 after telling the user that a line must be selected first.
    int selectedRow(const QListView* list);
    void showProgramEntry(int row);
    void showProcessEntry(int row);
    // Appends a checked line and selects it; tells the user when the list is full.
    void appendLine(QListView* list, const std::string& line);
    void showIcon(ToggleState state, const std::string& path);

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
    QMenu* m_runMenu;
    QMenu* m_terminateMenu;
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
