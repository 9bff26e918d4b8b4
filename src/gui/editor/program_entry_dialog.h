#pragma once

#include "process/launcher.h"

#include <QDialog>
#include <QList>

#include <functional>
#include <memory>
#include <string>

namespace Ui {
class ProgramEntryDialog;
}

namespace swivelton {

class FirstEntryHint;
class HelpTopics;
class ProcessPicking;

// Edits one line of the Run list: the program, its arguments, start folder, the process that stops the start
// when it runs, a comment and how the first window shows. The dialog is created once and reused, so its fields
// keep what the last use left in them; the caller keeps the list and converts between lines and list texts.
class ProgramEntryDialog : public QDialog {
    Q_OBJECT
public:
    enum class Purpose { Add, Edit };
    // In place of showing the dialog: may fill the fields as a user would, and says whether OK was pressed.
    using Answer = std::function<bool(ProgramEntryDialog&)>;

    // showHint is the setting that lets the first-entry hint show before an Add; the dialog clears it when the
    // hint is dismissed with "don't show this hint again" ticked.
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

    // Tests answer the next showings in advance, in order.
    static void setNextAnswer(Answer answer);

private:
    void selectStartProgram();
    void pickProcess();

    std::unique_ptr<Ui::ProgramEntryDialog> m_ui;
    ProcessPicking& m_picker;
    HelpTopics& m_help;
    bool& m_showHint;
    FirstEntryHint* m_hint;

    static QList<Answer> s_answers;
};

} // namespace swivelton
