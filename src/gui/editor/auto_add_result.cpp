/*
 * Builds a modal notice whose explanation is filled in once, at construction, and whose headline
 * is written anew for each showing. showResult turns the two counts into one string and gives it
 * to both the label and showAndWait, so the two cannot differ. The text builders are static and
 * need no window.
 */
#include "gui/editor/auto_add_result.h"

#include "gui/common/notice_text.h"
#include "ui_auto_add_result.h"

#include <QPushButton>

namespace swivelton {

AutoAddResult::AutoAddResult(QWidget* parent)
    : NoticeWindow(parent, QSize(490, 324)), m_ui(std::make_unique<Ui::AutoAddResult>()) {
    m_ui->setupUi(this);
    // Must follow setupUi, which creates the widgets that the m_ui pointers refer to.
    setAnswerButtons(m_ui->buttons);
    m_ui->explanation->setBackground(QPalette::Base);
    m_ui->explanation->setParagraphs(explanation());
}

// Defaulted here because the form's class is complete only in this file; unique_ptr could not
// delete the forward-declared type of the header.
AutoAddResult::~AutoAddResult() = default;

QString AutoAddResult::headline(int processesAdded, int programsAdded) {
    // Each arg() fills the lowest-numbered marker left, so counts 3 and 2 give "3 processes added
    // to Termination list, 2 added to Run list."
    return tr("%1 processes added to Termination list, %2 added to Run list.").arg(processesAdded).arg(programsAdded);
}

QString AutoAddResult::explanation() {
    return tr("AutoAdd has finished adding entries for the new programs found running on your machine.\n"
              "\n"
              "The new entries have been checked as active by default, and the comment \"autoadded\" \n"
              "has been appended to each new entry to help you identify them.\n"
              "\n"
              "The terminate mode for these entries has been set to \"polite\" which means that the\n"
              "programs will not be forced to terminate.  If you find processes that don't terminate but\n"
              "should, change the termination mode for these entries to \"normal\" or \"harsh.\"\n"
              "\n"
              "You should try terminating and launching the new processes, watching carefully for \n"
              "programs which cause errors or do not re-launch correctly.  You can run/terminate \n"
              "individual entries with a right click.  Because your desktop could crash during these tests you \n"
              "should save your configuration before and during testing.\n"
              "\n"
              "If you find a program that you do not want to terminate or run, you can simply uncheck it \n"
              "(rather than delete it) so that it will not be re-added the next time you run AutoAdd.");
}

void AutoAddResult::showResult(int processesAdded, int programsAdded) {
    const QString text = headline(processesAdded, programsAdded);
    m_ui->headline->setText(text);
    showAndWait(text, m_ui->buttons->button(QDialogButtonBox::Ok));
}

} // namespace swivelton
