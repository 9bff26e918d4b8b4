/*
 * Builds the window that explains AutoAdd and asks whether to run it. The constructor fills in the
 * texts and adapts the OK button, and confirm shows the window and reduces the answer to yes or
 * no. The introduction serves twice, as the text on show and as the text that showAndWait hands to
 * MessageBox.
 */
#include "gui/editor/auto_add_confirmation.h"

#include "gui/common/notice_text.h"
#include "ui_auto_add_confirmation.h"

#include <QPushButton>

namespace swivelton {

namespace {
// The introduction was designed 13 pixels high in an 11-pixel window font.
constexpr qreal IntroductionScale = 13.0 / 11.0;
} // namespace

AutoAddConfirmation::AutoAddConfirmation(QWidget* parent)
    : NoticeWindow(parent, QSize(623, 346)), m_ui(std::make_unique<Ui::AutoAddConfirmation>()) {
    m_ui->setupUi(this);
    // Must come before the changes to the OK button below: it sets the standard caption and the
    // name "okButton", and would overwrite both if called later.
    setAnswerButtons(m_ui->buttons);
    // The form's button box must contain an OK button; button returns null otherwise.
    QPushButton* run = m_ui->buttons->button(QDialogButtonBox::Ok);
    run->setText(tr("Run AutoAdd"));
    run->setObjectName(QStringLiteral("runButton"));
    // Scales the font the label already has, so the introduction follows the window font: a size
    // of 11 becomes 13, and 22 would become 26.
    m_ui->introduction->setFont(scaledFont(m_ui->introduction->font(), IntroductionScale));
    m_ui->introduction->setParagraphs(introduction());
    m_ui->warnings->setBackground(QPalette::Base);
    m_ui->warnings->setPlainText(warnings());
}

AutoAddConfirmation::~AutoAddConfirmation() = default;

QString AutoAddConfirmation::introduction() {
    return tr("AutoAdd will examine all programs currently running on your computer, and for each one found that \n"
              "is not already on your Terminate or Run list, will add an entry.");
}

// Each warning's heading keeps a line of its own; the lines below it wrap as one paragraph. A crash of the
// desktop is what the tests risk here.
QString AutoAddConfirmation::warnings() {
    // Each block starts and ends with a line break. Where two blocks meet, the breaks add up to
    // one blank line, and the single break added before the closing paragraph does the same there.
    const auto warning = [](const QString& heading, const QString& lines) {
        return QLatin1Char('\n') + heading + QLatin1Char('\n') + NoticeText::joinParagraphs(lines) + QLatin1Char('\n');
    };
    return warning(tr("Warning #1"),
                   tr("Some programs cannot be safely terminated by Swivelton; although Swivelton maintains a list "
                      "of some of these programs and\n"
                      "will not add these, there are probably other programs on your computer, such as virus "
                      "scanners, etc., which you may want\n"
                      "to disable or delete after AutoAdd finishes.")) +
           warning(tr("Warning #2"),
                   tr("Before running AutoAdd you should exit any applications, such as word processors or internet "
                      "browsers, which you do not\n"
                      "want automatically added to your run or terminate list.  All running programs which are not "
                      "already in your lists will be added.")) +
           warning(tr("Warning #3"),
                   tr("After AutoAdd finishes, you should try terminating and launching the new processes, watching "
                      "carefully for programs which\n"
                      "cause errors or do not re-launch correctly.  You can run/terminate individual entries with a "
                      "right click.  Because your desktop\n"
                      "could crash during these tests you should save your configuration file occasionally during "
                      "test.")) +
           QLatin1Char('\n') +
           NoticeText::joinParagraphs(
               tr("The terminate mode for new entries will be set to \"polite\" which means that processes will not "
                  "be forced to terminate.  If \n"
                  "you find processes that don't terminate but should, change the termination mode for these "
                  "entries to \"normal\" or \"harsh.\""));
}

bool AutoAddConfirmation::confirm() {
    // The keyboard focus starts on the run button. Anything but OK counts as no, including Esc,
    // closing the window, and the Cancel that showAndWait returns when the text goes to standard
    // error instead.
    return showAndWait(introduction(), m_ui->buttons->button(QDialogButtonBox::Ok)) == QMessageBox::Ok;
}

} // namespace swivelton
