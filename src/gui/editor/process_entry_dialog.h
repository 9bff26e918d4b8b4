#pragma once

#include "gui/editor/entry_dialog.h"

#include <memory>
#include <string>

namespace Ui {
class ProcessEntryDialog;
}

namespace swivelton {

// The Run-list line that starts the program of a process string again: the string is the program and, as its
// "nop" option, the process whose running stops the start.
std::string runLineForProcess(const std::string& processString);

// Whether a process string can match only a whole full path or window title: it holds no "/" and no "*".
bool matchesOnlyAFullPath(const std::string& processString);
// The pattern that matches a program of that name in any folder.
std::string anyFolderPattern(const std::string& name);

// Edits one line of the Terminate list: the process string, how it is terminated and a comment, and asks
// whether a line that starts the program again goes into the Run list too. Created once and reused, so its
// fields keep what the last use left in them; the caller keeps the lists and converts lines and list texts.
class ProcessEntryDialog : public EntryDialog {
    Q_OBJECT
public:
    enum class Mode { Normal, Harsh, Polite, Learning, Freeze };

    ProcessEntryDialog(ProcessPicking& picker, HelpTopics& help, bool& showHint, QWidget* parent = nullptr);
    ~ProcessEntryDialog() override;

    // Fills the process string, mode, start-again box and comment from a line (trimmed first). Of repeated options and
    // of several modes the leftmost counts; options the dialog does not show are dropped.
    void setLine(const std::string& line);
    // The process string with braces made "?" and trimmed: the head of line() and what runLineForProcess takes.
    std::string processString() const;
    // processString(), then {harsh}, {polite}, {learn} or {freeze}, then {restore} when the program is to be started
    // again (never with {freeze}: a paused program is not closed), then {rem} when the comment holds any character.
    std::string line() const;
    // Whether the Run-list line for processString() is to be added as well.
    bool addRunLine() const;

    // Shows the dialog modally, after the first-entry hint for an Add while showHint is set. The Run-line box
    // starts unticked; an Add starts in learning mode without starting again. True on OK.
    bool ask(Purpose purpose);

    Mode mode() const;
    void setMode(Mode mode);

    // The warning under the field while it holds a bare name; empty when none shows.
    QString bareNameWarning() const;

    // The note on paused programs that play sound; empty when none shows.
    QString soundWarning() const;

private:
    void showBareNameWarning();
    // Starting again belongs to closing; pausing has its own note.
    void showModeOptions();

    std::unique_ptr<Ui::ProcessEntryDialog> m_ui;
};

} // namespace swivelton
