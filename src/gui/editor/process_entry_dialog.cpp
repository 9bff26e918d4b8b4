#include "gui/editor/process_entry_dialog.h"

#include "ui_process_entry_dialog.h"

#include "config/entry_line.h"
#include "config/entry_options.h"
#include "gui/common/help_topics.h"
#include "gui/editor/first_entry_hint.h"
#include "gui/editor/process_picking.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QTimer>

namespace swivelton {

QList<ProcessEntryDialog::Answer> ProcessEntryDialog::s_answers;

namespace {

constexpr int HelpContext = 3;

// The specified size is the initial one; it grows to what the content needs, and never past the screen.
void FitToContent(QDialog& dialog) {
    QSize size = dialog.size().expandedTo(dialog.minimumSizeHint());
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size());
    dialog.resize(size);
}

// A pasted or picked text (a window title) can hold line breaks; in a saved line they would start new lines of
// the configuration file, so they become blanks.
std::string Field(const QLineEdit* edit) {
    QString text = edit->text();
    text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text.toStdString();
}

} // namespace

std::string RunLineForProcess(const std::string& processString) {
    return processString + optionText(OptionTag::NotIfRunning, processString);
}

ProcessEntryDialog::ProcessEntryDialog(ProcessPicking& picker, HelpTopics& help, bool& showHint, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_ui(std::make_unique<Ui::ProcessEntryDialog>()), m_picker(picker), m_help(help), m_showHint(showHint),
      m_hint(new FirstEntryHint(FirstEntryHint::Kind::Process, this)) {
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("ProcessEntryDialog"));
    m_ui->pickProcessButton->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    m_ui->helpButton->setEnabled(m_help.available());

    connect(m_ui->okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_ui->cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_ui->helpButton, &QPushButton::clicked, this, [this] { m_help.openTopic(HelpContext); });
    connect(m_ui->pickProcessButton, &QToolButton::clicked, this, &ProcessEntryDialog::openProcessSelector);
    FitToContent(*this);
}

ProcessEntryDialog::~ProcessEntryDialog() = default;

void ProcessEntryDialog::setLine(const std::string& entryLine) {
    std::string text = Trim(entryLine);
    Mode mode = Mode::Normal;
    std::string comment;
    // From the end towards the process string, so the occurrence nearest it is the last one written.
    while (const std::optional<EntryOption> option = PopOption(text)) {
        const std::string& tag = option->tag;
        const std::string& argument = option->argument;
        if (tag == OptionTag::Harsh)
            mode = Mode::Harsh;
        else if (tag == OptionTag::Polite)
            mode = Mode::Polite;
        else if (tag == OptionTag::Learn)
            mode = Mode::Learning;
        else if (tag == OptionTag::Comment)
            comment = argument;
    }
    m_ui->processEdit->setText(QString::fromStdString(text));
    m_ui->commentEdit->setText(QString::fromStdString(comment));
    setMode(mode);
}

std::string ProcessEntryDialog::processString() const {
    return Trim(NeutralizeBraces(Field(m_ui->processEdit)));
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
    case Mode::Normal:
        break;
    }
    const std::string comment = Field(m_ui->commentEdit);
    if (!comment.empty())
        result += optionText(OptionTag::Comment, NeutralizeBraces(comment));
    return result;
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
    }
}

bool ProcessEntryDialog::ask(Purpose purpose) {
    if (purpose == Purpose::Add && m_showHint)
        m_showHint = !m_hint->askOver(*this);
    m_ui->addRunLine->setChecked(false);
    if (purpose == Purpose::Add)
        setMode(Mode::Learning);
    m_ui->processEdit->setFocus();
    if (!s_answers.isEmpty())
        return s_answers.takeFirst()(*this);
    // Shown again right after the hint, the dialog asks for the keyboard, which a window manager may otherwise
    // leave with the window below.
    QTimer::singleShot(0, this, [this] { activateWindow(); });
    return exec() == QDialog::Accepted;
}

void ProcessEntryDialog::setNextAnswer(Answer answer) {
    s_answers << std::move(answer);
}

void ProcessEntryDialog::openProcessSelector() {
    if (const auto picked = m_picker.pickEntryText(true))
        m_ui->processEdit->setText(QString::fromStdString(*picked));
}

} // namespace swivelton
