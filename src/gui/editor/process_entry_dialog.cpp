/*
 * Turns a line of the Terminate list into dialog fields and the fields back into a line. For an
 * existing line the caller uses setLine(), then ask(), and after OK reads line() and addRunLine();
 * an Add goes straight to ask(). The widgets themselves hold the values, so reading a result means
 * reading the controls. Signals from the process field and the freeze button keep the warnings,
 * the start-again box and the dialog's height in step with what is entered.
 */
#include "gui/editor/process_entry_dialog.h"

#include "ui_process_entry_dialog.h"

#include "config/entry_line.h"
#include "config/entry_options.h"
#include "process/screen_saver.h"

namespace swivelton {

namespace {
constexpr int HelpContext = 3;
} // namespace

std::string runLineForProcess(const std::string& processString) {
    // The process string stands in the result twice, as the program to start and as the option's
    // argument, so it must come without options of its own.
    return processString + optionText(OptionTag::NotIfRunning, processString);
}

ProcessEntryDialog::ProcessEntryDialog(ProcessPicking& picker, HelpTopics& help, bool& showHint, QWidget* parent)
    : EntryDialog(FirstEntryHint::Kind::Process, picker, help, showHint, parent),
      m_ui(std::make_unique<Ui::ProcessEntryDialog>()) {
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("ProcessEntryDialog"));
    connect(m_ui->processEdit, &QLineEdit::textChanged, this, &ProcessEntryDialog::showBareNameWarning);
    // The pattern contains "/", so once it is in the field, showBareNameWarning() finds no bare
    // name and hides the warning together with this button.
    connect(m_ui->fixBareName, &QPushButton::clicked, this,
            [this] { setFieldText(m_ui->processEdit, anyFolderPattern(processString())); });
    connect(m_ui->freezeMode, &QRadioButton::toggled, this, &ProcessEntryDialog::showModeOptions);
    // The signals report changes only, so the state the form starts with has to be applied once by
    // hand.
    showBareNameWarning();
    showModeOptions();
    setUpButtons(m_ui->okButton, m_ui->cancelButton, m_ui->helpButton, HelpContext, m_ui->pickProcessButton,
                 m_ui->processEdit, true);
}

bool matchesOnlyAFullPath(const std::string& processString) {
    return !processString.empty() && processString.find_first_of("/*") == std::string::npos &&
           !isScreenSaverKeyword(processString);
}

std::string anyFolderPattern(const std::string& name) {
    return "*/" + name;
}

// Shown under the field while it holds a bare name, with the button that makes it a pattern for any folder.
void ProcessEntryDialog::showBareNameWarning() {
    const std::string text = processString();
    const bool bare = matchesOnlyAFullPath(text);
    // The texts are renewed only while they are about to show; hidden ones may still name an
    // earlier pattern.
    if (bare) {
        const QString pattern = QString::fromStdString(anyFolderPattern(text));
        m_ui->bareNameWarning->setText(
            tr("This matches only a program's full path, or a whole window title while titles are shown in the "
               "picker: did you mean %1?")
                .arg(pattern));
        m_ui->fixBareName->setText(tr("&Use %1").arg(QString(pattern).replace(QLatin1Char('&'), QStringLiteral("&&"))));
    }
    m_ui->bareNameWarning->setVisible(bare);
    m_ui->fixBareName->setVisible(bare);
    fitHeightToWidth();
}

void ProcessEntryDialog::showModeOptions() {
    const bool pausing = m_ui->freezeMode->isChecked();
    // The box is disabled but keeps its tick, so leaving freeze mode brings the earlier choice
    // back; line() ignores the tick while freezing.
    m_ui->startAgain->setEnabled(!pausing);
    m_ui->startAgainHint->setEnabled(!pausing);
    m_ui->soundWarning->setVisible(pausing);
    fitHeightToWidth();
}

QString ProcessEntryDialog::soundWarning() const {
    // isVisibleTo() asks whether the note would show with the dialog, so the answer is right even
    // while the dialog itself is hidden.
    return m_ui->soundWarning->isVisibleTo(this) ? m_ui->soundWarning->text() : QString();
}

QString ProcessEntryDialog::bareNameWarning() const {
    return m_ui->bareNameWarning->isVisibleTo(this) ? m_ui->bareNameWarning->text() : QString();
}

ProcessEntryDialog::~ProcessEntryDialog() = default;

void ProcessEntryDialog::setLine(const std::string& entryLine) {
    // popOption() takes one option after another off the end of this copy; what remains after the
    // loop is the process string.
    std::string text = trim(entryLine);
    Mode mode = Mode::Normal;
    bool startAgain = false;
    std::string comment;
    // From the end towards the process string, so the occurrence nearest it is the last one written.
    while (const std::optional<EntryOption> option = popOption(text)) {
        // Later passes overwrite earlier ones. With {harsh} followed by {polite}, polite is taken
        // first and harsh then replaces it. A tag that matches no branch is removed from the text
        // and forgotten.
        const std::string& tag = option->tag;
        const std::string& argument = option->argument;
        if (tag == OptionTag::Harsh)
            mode = Mode::Harsh;
        else if (tag == OptionTag::Polite)
            mode = Mode::Polite;
        else if (tag == OptionTag::Learn)
            mode = Mode::Learning;
        else if (tag == OptionTag::Freeze)
            mode = Mode::Freeze;
        else if (tag == OptionTag::Restore)
            startAgain = true;
        else if (tag == OptionTag::Comment)
            comment = argument;
    }
    setFieldText(m_ui->processEdit, text);
    setFieldText(m_ui->commentEdit, comment);
    setMode(mode);
    m_ui->startAgain->setChecked(startAgain);
}

std::string ProcessEntryDialog::processString() const {
    // Braces typed by the user would be read as options when the line is parsed again, so they are
    // replaced before anything is appended.
    return trim(neutralizeBraces(fieldText(m_ui->processEdit)));
}

std::string ProcessEntryDialog::line() const {
    std::string result = processString();
    switch (mode()) {
    case Mode::Harsh:
        result += optionText(OptionTag::Harsh);
        break;
    case Mode::Polite:
        result += optionText(OptionTag::Polite);
        break;
    case Mode::Learning:
        result += optionText(OptionTag::Learn);
        break;
    case Mode::Freeze:
        result += optionText(OptionTag::Freeze);
        break;
    case Mode::Normal:
        break;
    }
    // The mode is tested as well as the tick, because a disabled box can still be ticked.
    if (m_ui->startAgain->isChecked() && mode() != Mode::Freeze)
        result += optionText(OptionTag::Restore);
    return result + valueOption(OptionTag::Comment, m_ui->commentEdit);
}

bool ProcessEntryDialog::addRunLine() const {
    return m_ui->addRunLine->isChecked();
}

ProcessEntryDialog::Mode ProcessEntryDialog::mode() const {
    if (m_ui->harshMode->isChecked())
        return Mode::Harsh;
    if (m_ui->politeMode->isChecked())
        return Mode::Polite;
    if (m_ui->learningMode->isChecked())
        return Mode::Learning;
    if (m_ui->freezeMode->isChecked())
        return Mode::Freeze;
    // Normal is also the answer when no mode button is checked.
    return Mode::Normal;
}

void ProcessEntryDialog::setMode(Mode mode) {
    switch (mode) {
    case Mode::Normal:
        m_ui->normalMode->setChecked(true);
        break;
    case Mode::Harsh:
        m_ui->harshMode->setChecked(true);
        break;
    case Mode::Polite:
        m_ui->politeMode->setChecked(true);
        break;
    case Mode::Learning:
        m_ui->learningMode->setChecked(true);
        break;
    case Mode::Freeze:
        m_ui->freezeMode->setChecked(true);
        break;
    }
}

bool ProcessEntryDialog::ask(Purpose purpose) {
    showHintBefore(purpose);
    // The dialog is reused, so a tick from the last use would otherwise add another Run line
    // unasked.
    m_ui->addRunLine->setChecked(false);
    // For an Edit the mode and the start-again box stay as setLine() set them, so setLine() has to
    // come before ask().
    if (purpose == Purpose::Add) {
        setMode(Mode::Learning);
        m_ui->startAgain->setChecked(false);
    }
    m_ui->processEdit->setFocus();
    return showAndWait();
}

} // namespace swivelton
