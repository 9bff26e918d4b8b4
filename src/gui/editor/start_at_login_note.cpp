/*
 * Asks for consent to the autostart entry and reduces the answer to true or false. The same text,
 * built around the entry's location, fills the window and goes to showAndWait.
 */
#include "gui/editor/start_at_login_note.h"

#include "gui/common/notice_text.h"
#include "ui_start_at_login_note.h"

#include <QPushButton>

namespace swivelton {

StartAtLoginNote::StartAtLoginNote(QWidget* parent)
    : NoticeWindow(parent, QSize(529, 188)), m_ui(std::make_unique<Ui::StartAtLoginNote>()) {
    // The button box exists only once the form is set up, so setAnswerButtons has to follow.
    m_ui->setupUi(this);
    setAnswerButtons(m_ui->buttons);
}

StartAtLoginNote::~StartAtLoginNote() = default;

// The entry is a desktop entry in the autostart folder on this system; the note says so and names the file.
QString StartAtLoginNote::text(const QString& location) {
    // The whole literal is the key by which tr finds a translation, line breaks included, so any
    // change to it needs the translations changed too. The location goes in after translation.
    return tr("Because you have checked the \"Start at login\" box for this configuration, Swivelton needs to \n"
              "insert an entry into your autostart folder.\n"
              "\n"
              "The inserted entry will be at %1\n"
              "\n"
              "Afterwards, Swivelton will load this configuration file each time you log in.\n"
              "\n"
              "You can always remove the autostart entry by unchecking the \"Start at login\" box and re-saving "
              "this file.")
        .arg(location);
}

bool StartAtLoginNote::confirmNewStartEntry(const std::string& location) {
    const QString note = text(QString::fromStdString(location));
    m_ui->text->setParagraphs(note);
    // Only OK counts as consent; any other answer gives false.
    return showAndWait(note, m_ui->buttons->button(QDialogButtonBox::Ok)) == QMessageBox::Ok;
}

} // namespace swivelton
