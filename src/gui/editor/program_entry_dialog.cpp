/*
 * Takes an entry line apart into the dialog's fields and puts the fields together again as a line.
 * setLine pops options off the end of the text until only the program is left; line() writes the
 * fields back in a fixed order, so a line that passes through both may come out with its options
 * reordered. ask only shows the dialog, so the fields have to be filled before it and line() read
 * after it returns true. The start mode has no member of its own: the radio buttons hold it.
 */
#include "gui/editor/program_entry_dialog.h"

#include "ui_program_entry_dialog.h"

#include "config/entry_line.h"
#include "config/entry_options.h"
#include "gui/common/file_dialog.h"

#include <QStyle>

namespace swivelton {

namespace {
constexpr int HelpContext = 2;
} // namespace

ProgramEntryDialog::ProgramEntryDialog(ProcessPicking& picker, HelpTopics& help, bool& showHint, QWidget* parent)
    : EntryDialog(FirstEntryHint::Kind::Program, picker, help, showHint, parent),
      m_ui(std::make_unique<Ui::ProgramEntryDialog>()) {
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("ProgramEntryDialog"));
    m_ui->selectProgramButton->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    connect(m_ui->selectProgramButton, &QToolButton::clicked, this, &ProgramEntryDialog::selectStartProgram);
    setUpButtons(m_ui->okButton, m_ui->cancelButton, m_ui->helpButton, HelpContext, m_ui->pickProcessButton,
                 m_ui->notIfRunningEdit, false);
}

ProgramEntryDialog::~ProgramEntryDialog() = default;

void ProgramEntryDialog::setLine(const std::string& entryLine) {
    // popOption shortens this text with each option it returns, so what is left after the loop is
    // the program. The values below start out empty and Normal, which is what an option missing
    // from the line leaves in its field.
    std::string text = trim(entryLine);
    WindowShow mode = WindowShow::Normal;
    std::string arguments, directory, notIfRunning, comment;
    // From the end towards the program, so the occurrence nearest the program is the last one written.
    while (const std::optional<EntryOption> option = popOption(text)) {
        const std::string& tag = option->tag;
        const std::string& argument = option->argument;
        // Later passes overwrite earlier ones: for a line ending in {min}{max}, {max} is popped
        // first, then {min}, and the mode ends as Minimized.
        if (tag == OptionTag::Minimized)
            mode = WindowShow::Minimized;
        else if (tag == OptionTag::Maximized)
            mode = WindowShow::Maximized;
        else if (tag == OptionTag::Arguments)
            arguments = argument;
        else if (tag == OptionTag::Directory)
            directory = argument;
        else if (tag == OptionTag::NotIfRunning)
            notIfRunning = argument;
        else if (tag == OptionTag::Comment)
            comment = argument;
    }
    // Every field is set, also to an empty text, or a value from the dialog's previous use would
    // end up in this entry.
    setFieldText(m_ui->programEdit, text);
    setFieldText(m_ui->argumentsEdit, arguments);
    setFieldText(m_ui->directoryEdit, directory);
    setFieldText(m_ui->notIfRunningEdit, notIfRunning);
    setFieldText(m_ui->commentEdit, comment);
    setStartMode(mode);
}

std::string ProgramEntryDialog::line() const {
    // The program stands in the line without a tag around it, so a brace left in it could be taken
    // for an option when setLine reads the line again.
    std::string result = neutralizeBraces(fieldText(m_ui->programEdit));
    result += valueOption(OptionTag::Arguments, m_ui->argumentsEdit);
    result += valueOption(OptionTag::Directory, m_ui->directoryEdit);
    result += valueOption(OptionTag::NotIfRunning, m_ui->notIfRunningEdit);
    result += valueOption(OptionTag::Comment, m_ui->commentEdit);
    switch (startMode()) {
    case WindowShow::Minimized:
        result += optionText(OptionTag::Minimized);
        break;
    case WindowShow::Maximized:
        result += optionText(OptionTag::Maximized);
        break;
    // Normal needs no option, because setLine assumes it when it finds neither {min} nor {max}.
    case WindowShow::Normal:
        break;
    }
    return result;
}

WindowShow ProgramEntryDialog::startMode() const {
    if (m_ui->startMinimized->isChecked())
        return WindowShow::Minimized;
    if (m_ui->startMaximized->isChecked())
        return WindowShow::Maximized;
    return WindowShow::Normal;
}

// Checks one button and unchecks none, so it relies on the three buttons excluding each other.
void ProgramEntryDialog::setStartMode(WindowShow mode) {
    switch (mode) {
    case WindowShow::Normal:
        m_ui->startNormal->setChecked(true);
        break;
    case WindowShow::Minimized:
        m_ui->startMinimized->setChecked(true);
        break;
    case WindowShow::Maximized:
        m_ui->startMaximized->setChecked(true);
        break;
    }
}

bool ProgramEntryDialog::ask(Purpose purpose) {
    showHintBefore(purpose);
    // The reused dialog would otherwise open with the focus where the last use left it.
    m_ui->programEdit->setFocus();
    return showAndWait();
}

void ProgramEntryDialog::selectStartProgram() {
    const QString program = m_ui->programEdit->text();
    // Without a slash lastIndexOf gives -1, so nameStart is 0: the folder is empty and the whole
    // text is the name. For "/usr/bin/vim" the last slash is at 8 and nameStart is 9, which splits
    // the text into "/usr/bin/" and "vim".
    const int nameStart = program.lastIndexOf(QLatin1Char('/')) + 1;
    FileDialog::Options options;
    options.title = tr("Select Executable Program to Add to Run List");
    options.folder = program.left(nameStart);
    options.fileName = program.mid(nameStart);
    options.filter = tr("Programs (*)");
    const QString chosen = FileDialog::getOpenFileName(this, options);
    // An empty result means that no file was chosen; the program already typed then stays.
    if (!chosen.isEmpty())
        m_ui->programEdit->setText(chosen);
}

} // namespace swivelton
