#pragma once

#include "gui/editor/entry_dialog.h"
#include "process/launcher.h"

#include <memory>
#include <string>

namespace Ui {
class ProgramEntryDialog;
}

namespace swivelton {

// Edits one line of the Run list: the program, its arguments, start folder, the process that stops the start
// when it runs, a comment and how the first window shows. The dialog is created once and reused, so its fields
// keep what the last use left in them; the caller keeps the list and converts between lines and list texts.
class ProgramEntryDialog : public EntryDialog {
    Q_OBJECT
public:
    ProgramEntryDialog(ProcessPicking& picker, HelpTopics& help, bool& showHint, QWidget* parent = nullptr);
    ~ProgramEntryDialog() override;

    // Fills every field from a line (trimmed first). Options read from the end, so of a repeated one the
    // leftmost counts; options the dialog does not show are dropped.
    void setLine(const std::string& line);
    // The line the fields stand for: the program, then arg, dir, nop and rem for the fields that are not empty,
    // then {min} or {max}. Braces typed into a field become "?"; nothing is trimmed.
    std::string line() const;

    // Shows the dialog modally, after the first-entry hint for an Add while showHint is set. True on OK.
    bool ask(Purpose purpose);

    WindowShow startMode() const;
    void setStartMode(WindowShow mode);

private:
    void selectStartProgram();

    std::unique_ptr<Ui::ProgramEntryDialog> m_ui;
};

} // namespace swivelton
