#pragma once

#include "config/check_list.h"

#include <QDialog>

#include <memory>
#include <string>
#include <vector>

class QAction;
class QMenu;

namespace Ui {
class BrowseKillWindow;
}

namespace swivelton {

class HelpTopics;
class ProcessPicker;
class ProcessSnapshot;
class WalkGate;
class ToggleConfig;

// What the window asks of the rest of the program. Each call is made from inside a walk of the window's own.
class BrowseKillCommands {
public:
    virtual ~BrowseKillCommands() = default;
    // The Off toggle's walk over the given lines, with the status window; learning mode may rewrite lines in
    // place.
    virtual void terminateChecked(CheckList& lines) = 0;
    // One line at once, with the status window; the line comes back rewritten where learning mode settled it.
    virtual std::string terminateLineNow(const std::string& line) = 0;
    // Offers to save changes, then ends the program.
    virtual void shutDown() = 0;
};

// The running processes as a check list for killing at once: first the Terminate list's lines whose process
// runs, with their own check marks, then every other safe process, checked or not by the configuration. Nothing
// done here changes the Terminate list.
class BrowseKillWindow : public QDialog {
    Q_OBJECT
public:
    BrowseKillWindow(ToggleConfig& config, ProcessPicker& picker, ProcessSnapshot& snapshot, WalkGate& walks,
                     HelpTopics& help, BrowseKillCommands& commands, QWidget* parent = nullptr);
    ~BrowseKillWindow() override;

    // Shows the window, or brings it forward, and rebuilds the list.
    void openAndRefresh();
    // Rebuilds the list from a fresh snapshot; every check mark returns to its default.
    void refresh();
    // Kills every checked line as a walk, then refreshes the list or, when the configuration says so, ends the
    // program.
    void terminateThem();
    // Kills the selected line at once; nothing without a selection.
    void killThisOne();
    void checkAll();
    void uncheckAll();

    // "Mark unspecified programs by default", kept in the configuration and shown in the box.
    bool defaultChecks() const;
    void setDefaultChecks(bool checked);

    // The window's size with its frame, as the settings keep it; the first before any window is built.
    static QSize designOuterSize();
    QSize outerSize() const;
    void setOuterSize(const QSize& size);

    // The lines as they stand, in entry form, with their check marks (an empty line is the separator).
    const CheckList& lines() const { return m_lines; }
    // Whether the line at row names its process alone and can be checked.
    bool lineCanBeChecked(int row) const;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class LinesModel;

    void setAllChecks(bool checked);
    void nameWhatKillOneEnds();
    void invertCheckAt(int row);
    int selectedRow() const;
    void placeColumnHeadings();
    void updateMinimumSize();

    std::unique_ptr<Ui::BrowseKillWindow> m_ui;
    ToggleConfig& m_config;
    ProcessPicker& m_picker;
    ProcessSnapshot& m_snapshot;
    WalkGate& m_walks;
    HelpTopics& m_help;
    BrowseKillCommands& m_commands;
    CheckList m_lines;
    LinesModel* m_model;
    // How many running processes each line's pattern matches.
    std::vector<int> m_processCounts;
    QMenu* m_lineMenu;
    QAction* m_killOne;
    bool m_shownBefore = false;
};

} // namespace swivelton
