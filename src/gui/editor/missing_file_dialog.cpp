/*
 * Asks the user what to do about a configuration file that was not found, and returns the choice
 * with a replacement path where one was picked. The constructor sets up the fixed texts, and each
 * call of ask() fills in the name and resets the choice before showing the window. The radio
 * buttons are read once it has closed, and only Browse leads on to a file dialog.
 */
#include "gui/editor/missing_file_dialog.h"

#include "gui/common/file_dialog.h"
#include "gui/common/notice_text.h"
#include "ui_missing_file_dialog.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QPushButton>

namespace swivelton {

namespace {
// The request and the question were designed 16 pixels high in an 11-pixel window font.
constexpr qreal HeadingScale = 16.0 / 11.0;
} // namespace

MissingFileDialog::MissingFileDialog(QWidget* parent)
    : NoticeWindow(parent, QSize(378, 313)), m_ui(std::make_unique<Ui::MissingFileDialog>()) {
    m_ui->setupUi(this);
    setAnswerButtons(m_ui->buttons);
    for (NoticeText* heading : {m_ui->request, m_ui->question})
        heading->setFont(scaledFont(heading->font(), HeadingScale));
    m_ui->request->setParagraphs(
        tr("You have asked Swivelton to launch automatically \nat login and run the configuration file:"));
    m_ui->question->setParagraphs(tr("This file could not be found; what do you want to do?"));
}

MissingFileDialog::~MissingFileDialog() = default;

MissingFileDialog::Answer MissingFileDialog::ask(const std::string& name) {
    m_ui->fileName->setPlainText(QString::fromStdString(name));
    // The window can be asked again, and would otherwise still show the choice made last time.
    m_ui->ignoreChoice->setChecked(true);
    // The height follows the name's length.
    showAndWait(QString::fromStdString(name), m_ui->buttons->button(QDialogButtonBox::Ok));
    Answer answer;
    // Ignore is also the result when neither of the other two buttons is checked.
    answer.choice = m_ui->browseChoice->isChecked()   ? Choice::Browse
                    : m_ui->deleteChoice->isChecked() ? Choice::Delete
                                                      : Choice::Ignore;
    if (answer.choice == Choice::Browse) {
        // Splits the path without needing the file to exist: "/home/a/x.tni" gives the folder
        // "/home/a" and the name "x.tni".
        const QFileInfo missing(QString::fromStdString(name));
        FileDialog::Options options;
        options.title = tr("Browse for Configuration File");
        options.folder = missing.absolutePath();
        options.fileName = missing.fileName();
        options.filter = tr("Swivelton Configuration files (*.tni)");
        options.defaultSuffix = QStringLiteral("tni");
        // Cancelling leaves the file empty while the choice stays Browse, so a caller has to check
        // both.
        answer.file = FileDialog::getOpenFileName(this, options).toStdString();
    }
    return answer;
}

void MissingFileDialog::keyPressEvent(QKeyEvent* event) {
    // OK is the only way out: Esc would leave without a choice.
    if (event->key() == Qt::Key_Escape) {
        // Accepting the event also keeps it from passing on to a parent widget.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace swivelton
