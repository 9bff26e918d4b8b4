/*
 * Fills the welcome form and hands it to the notice base class to be shown. The constructor sets
 * fonts, colour and texts once; present() then passes the same wording as one plain text, along
 * with the OK button. Labels and plain text draw on the same static functions, so a change to the
 * wording reaches both.
 */
#include "gui/shell/welcome_window.h"

#include "gui/common/notice_text.h"
#include "ui_welcome_window.h"

#include <QPushButton>

namespace swivelton {

namespace {
// The heading and the line under it are larger than the window's font by these factors, and bold.
constexpr qreal HeadingScale = 27.0 / 11.0;
constexpr qreal ReadThisOnceScale = 13.0 / 11.0;
} // namespace

WelcomeWindow::WelcomeWindow(QWidget* parent)
    : NoticeWindow(parent, QSize(506, 374)), m_ui(std::make_unique<Ui::WelcomeWindow>()) {
    // Creates the child widgets; the m_ui pointers used below aren't valid until it has run.
    m_ui->setupUi(this);
    setWindowTitle(QString());
    setAnswerButtons(m_ui->buttons);

    QFont headingFont = scaledFont(font(), HeadingScale);
    headingFont.setBold(true);
    m_ui->title->setFont(headingFont);
    m_ui->title->setText(heading());
    QFont readFont = scaledFont(font(), ReadThisOnceScale);
    readFont.setBold(true);
    m_ui->readThisOnce->setFont(readFont);
    m_ui->readThisOnce->setText(readThisOnce());
    // Starts from the label's own palette, so that only the text colour changes.
    QPalette warning = m_ui->readThisOnce->palette();
    warning.setColor(QPalette::WindowText, Qt::red);
    m_ui->readThisOnce->setPalette(warning);
    m_ui->text->setParagraphs(paragraphs());
}

// Defined here, where Ui::WelcomeWindow is complete: the header only declares it, and unique_ptr
// can't delete an incomplete type.
WelcomeWindow::~WelcomeWindow() = default;

QString WelcomeWindow::heading() {
    return tr("Welcome to Swivelton");
}

QString WelcomeWindow::readThisOnce() {
    return tr("Please take the time to read this - it won't be shown again !");
}

// Starting at login and logging out take the place of the other system's words for them.
QString WelcomeWindow::paragraphs() {
    // The source text is also the key by which translations are found, so changing even a blank or
    // a line break loses the existing ones.
    return tr("\n"
              "Swivelton resides in your system tray and can be toggled (with a double-click of your mouse) \n"
              "between two states, an On state and an Off state.  When toggling into the On state, Swivelton \n"
              "activates a set of programs you specify.  When toggling into the Off state, Swivelton searches \n"
              "for and terminates a set of processes you specify.\n"
              "\n"
              "You can run multiple instances of Swivelton simultaneously using different configuration files, \n"
              "allowing you to easily start and stop different groups of programs.  Each configuration file can \n"
              "be customized with its own icon set, and each configuration file can be individually configured \n"
              "to load automatically when you log in. \n"
              "\n"
              "It is normal to have to log out and back in once or twice while trying to figure out which \n"
              "background processes running on your computer can be safely terminated and successfully \n"
              "restarted.");
}

// Only the paragraphs need joining, as they break lines inside sentences.
QString WelcomeWindow::text() {
    return heading() + QLatin1Char('\n') + readThisOnce() + QLatin1Char('\n') +
           NoticeText::joinParagraphs(paragraphs());
}

void WelcomeWindow::present() {
    showAndWait(text(), m_ui->buttons->button(QDialogButtonBox::Ok));
}

} // namespace swivelton
