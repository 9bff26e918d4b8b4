#pragma once

#include "gui/common/toggle_state.h"

#include <QMainWindow>
#include <QPoint>

#include <array>
#include <memory>
#include <optional>
#include <string>

class QButtonGroup;
class QListView;
class QMenu;

namespace Ui {
class OptionsWindow;
}

namespace swivelton {

class AutoAddRunning;
class CheckListModel;
class ConfigDocument;
enum class DocumentChange;
class HelpTopics;
class OptionsCommands;
class OverwritePrompt;
class ProcessEntryDialog;
class ProcessPicking;
class ProgramEntryDialog;
class SaveChangesPrompt;
class SelectFirstNotice;
class StateIcons;
class WalkGate;

// What the options window works with beyond the configuration itself.
struct OptionsServices {
    OptionsCommands& commands;
    WalkGate& walks;
    HelpTopics& help;
    ProcessPicking& picker;
    AutoAddRunning& autoAdd;
    // The first-entry hints of the two entry dialogs, as the settings keep them.
    bool& programHint;
    bool& processHint;
    // "Tell me which lines found nothing", as the settings keep it.
    bool& reportUnmatchedLines;
};

// The options window: a view and editor of the configuration document. Every edit goes straight into the
// document, so the tray and the walks see current values while the window is hidden. The controls are built when
// first needed, since most runs never open the window and building them loads fonts and styles.
class OptionsWindow : public QMainWindow {
    Q_OBJECT
public:
    OptionsWindow(ConfigDocument& document, const StateIcons& icons, const OptionsServices& services,
                  QWidget* parent = nullptr);
    ~OptionsWindow() override;

    // The File menu's commands, each asking what it needs (save changes first? which file?).
    void newConfig();
    // Adds every running program that no list names yet to both lists.
    void runAutoAdd();
    void loadConfig();
    void saveConfig();
    void saveConfigAs();
    // Offers to save unsaved changes; false when the caller must not go on.
    bool querySaveChanges();

    // Picks an icon file for a state; it takes effect in the tray at once.
    void changeIcon(ToggleState state);
    void resetIcons();
    // The line commands of the lists; each acts on the list's selected line where it needs one.
    void addProgramEntry();
    void editProgramEntry();
    void deleteProgramEntry();
    void doProgramEntry();
    void addProcessEntry();
    void editProcessEntry();
    void deleteProcessEntry();
    void doProcessEntry();
    void addTriggerEntry();
    void editTriggerEntry();
    void deleteTriggerEntry();

    // The window's size with its frame, as the settings keep it. Never larger than the screen's free area.
    QSize outerSize() const;
    void setOuterSize(const QSize& size);

    // Where the window stands (its frame's top left), as the settings keep it: it opens there again, or centred on
    // the screen before it has a place. Nothing before it has been shown or placed.
    std::optional<QPoint> place() const;
    void setPlace(const QPoint& place);

    // Shows the window in front, with the caption of the current file.
    void showInFront();

    // Builds the controls unless they are built; showing the window does it too.
    void ensureControls() { controls(); }
    void setVisible(bool visible) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void stackRowsOnNarrowScreen();
    Ui::OptionsWindow& controls();
    void follow(DocumentChange change);
    // After lines were added or rewritten behind the views: a list that grew shows its new last line.
    void reloadLists();
    void updateCaption();
    // Shows the configuration's values in the controls, which must be built.
    void fillControls();
    void buildMainMenu();
    void buildListMenus();
    void connectEdits();
    // An edit in a control goes into the configuration, which counts as changed; filling the controls is no edit.
    template <typename Value> void edit(Value& setting, Value value, DocumentChange change);
    // The list's selected row; -1 after telling the user that a line must be selected first.
    int selectedRow(const QListView* list);
    template <typename Dialog> bool enterLine(Dialog& dialog, QListView* list, CheckListModel* model, int row);
    void deleteLine(QListView* list, CheckListModel* model);
    void showProcessEntry(int row);
    // Appends a checked line and selects it; tells the user when the list is full.
    void appendLine(QListView* list, const std::string& line);
    void showIconImages();

    // A list's popup menu and the commands its keys run.
    struct ListCommands {
        QListView* list = nullptr;
        QMenu* menu = nullptr;
        void (OptionsWindow::*add)() = nullptr;
        void (OptionsWindow::*edit)() = nullptr;
        void (OptionsWindow::*remove)() = nullptr;
    };

    std::unique_ptr<Ui::OptionsWindow> m_ui;
    std::array<ListCommands, 3> m_lineCommands;
    ConfigDocument& m_document;
    const StateIcons& m_icons;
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
    CheckListModel* m_triggerModel;
    QButtonGroup* m_doubleClickChoices = nullptr;
    QButtonGroup* m_startLocationChoices = nullptr;
    QButtonGroup* m_startStateChoices = nullptr;
    std::optional<QPoint> m_place;
    // Set while the controls take the configuration's values, which are no edits.
    bool m_fillingControls = false;
};

} // namespace swivelton
