#include "gui/editor/program_entry_dialog.h"

#include "ui_program_entry_dialog.h"

#include "config/entry_line.h"
#include "config/entry_options.h"
#include "gui/common/file_dialog.h"
#include "gui/common/help_topics.h"
#include "gui/editor/first_entry_hint.h"
#include "gui/editor/process_picking.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QTimer>

namespace swivelton {

QList<ProgramEntryDialog::Answer> ProgramEntryDialog::s_answers;

namespace {

constexpr int HelpContext = 2;

// A pasted or picked text can hold line breaks; in a saved line they would start new lines of the
// configuration file, so they become blanks.
std::string Field(const QLineEdit* edit) {
    QString text = edit->text();
    text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text.toStdString();
}

void SetField(QLineEdit* edit, const std::string& text) {
    edit->setText(QString::fromStdString(text));
}

// An option with a value, left out when the field holds no characters at all (blanks count).
std::string ValueOption(std::string_view tag, const QLineEdit* edit) {
    const std::string value = Field(edit);
    if (value.empty())
        return {};
    return optionText(tag, NeutralizeBraces(value));
}

// The specified size is the initial one; it grows to what the content needs, and never past the screen.
void FitToContent(QDialog& dialog) {
    QSize size = dialog.size().expandedTo(dialog.minimumSizeHint());
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size());
    dialog.resize(size);
}

} // namespace

ProgramEntryDialog::ProgramEntryDialog(ProcessPicking& picker, HelpTopics& help, bool& showHint, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_ui(std::make_unique<Ui::ProgramEntryDialog>()), m_picker(picker), m_help(help), m_showHint(showHint),
      m_hint(new FirstEntryHint(FirstEntryHint::Kind::Program, this)) {
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("ProgramEntryDialog"));
    const QIcon folder = style()->standardIcon(QStyle::SP_DirOpenIcon);
    m_ui->selectProgramButton->setIcon(folder);
    m_ui->pickProcessButton->setIcon(folder);
    m_ui->helpButton->setEnabled(m_help.available());

    connect(m_ui->okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_ui->cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_ui->helpButton, &QPushButton::clicked, this, [this] { m_help.openTopic(HelpContext); });
    connect(m_ui->selectProgramButton, &QToolButton::clicked, this, &ProgramEntryDialog::selectStartProgram);
    connect(m_ui->pickProcessButton, &QToolButton::clicked, this, &ProgramEntryDialog::pickProcess);
    FitToContent(*this);
}

ProgramEntryDialog::~ProgramEntryDialog() = default;

void ProgramEntryDialog::setLine(const std::string& entryLine) {
    std::string text = Trim(entryLine);
    WindowShow mode = WindowShow::Normal;
    std::string arguments, directory, notIfRunning, comment;
    // From the end towards the program, so the occurrence nearest the program is the last one written.
    while (const std::optional<EntryOption> option = PopOption(text)) {
        const std::string& tag = option->tag;
        const std::string& argument = option->argument;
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
    SetField(m_ui->programEdit, text);
    SetField(m_ui->argumentsEdit, arguments);
    SetField(m_ui->directoryEdit, directory);
    SetField(m_ui->notIfRunningEdit, notIfRunning);
    SetField(m_ui->commentEdit, comment);
    setStartMode(mode);
}

std::string ProgramEntryDialog::line() const {
    std::string result = NeutralizeBraces(Field(m_ui->programEdit));
    result += ValueOption(OptionTag::Arguments, m_ui->argumentsEdit);
    result += ValueOption(OptionTag::Directory, m_ui->directoryEdit);
    result += ValueOption(OptionTag::NotIfRunning, m_ui->notIfRunningEdit);
    result += ValueOption(OptionTag::Comment, m_ui->commentEdit);
    switch (startMode()) {
    case WindowShow::Minimized:
        result += optionText(OptionTag::Minimized);
        break;
    case WindowShow::Maximized:
        result += optionText(OptionTag::Maximized);
        break;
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
    if (purpose == Purpose::Add && m_showHint)
        m_showHint = !m_hint->askOver(*this);
    m_ui->programEdit->setFocus();
    if (!s_answers.isEmpty())
        return s_answers.takeFirst()(*this);
    // Shown again right after the hint, the dialog asks for the keyboard, which a window manager may otherwise
    // leave with the window below.
    QTimer::singleShot(0, this, [this] { activateWindow(); });
    return exec() == QDialog::Accepted;
}

void ProgramEntryDialog::setNextAnswer(Answer answer) {
    s_answers << std::move(answer);
}

void ProgramEntryDialog::selectStartProgram() {
    const QString program = m_ui->programEdit->text();
    const int nameStart = program.lastIndexOf(QLatin1Char('/')) + 1;
    FileDialog::Options options;
    options.title = tr("Select Executable Program to Add to Run List");
    options.folder = program.left(nameStart);
    options.fileName = program.mid(nameStart);
    options.filter = tr("Programs (*)");
    const QString chosen = FileDialog::getOpenFileName(this, options);
    if (!chosen.isEmpty())
        m_ui->programEdit->setText(chosen);
}

void ProgramEntryDialog::pickProcess() {
    // The picker keeps the rows of its last refresh by any of its users.
    if (const auto picked = m_picker.pickEntryText(false))
        SetField(m_ui->notIfRunningEdit, *picked);
}

} // namespace swivelton
