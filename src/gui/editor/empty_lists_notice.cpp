/*
 * Shows a modal notice with fixed text, set in an enlarged font at construction. The static text()
 * supplies both the visible paragraphs and the string passed to showAndWait, so the wording is
 * kept in one place.
 */
#include "gui/editor/empty_lists_notice.h"

#include "gui/common/notice_text.h"
#include "ui_empty_lists_notice.h"

#include <QPushButton>

namespace swivelton {

namespace {
// The text was designed 13 pixels high in an 11-pixel window font.
constexpr qreal TextScale = 13.0 / 11.0;
} // namespace

EmptyListsNotice::EmptyListsNotice(QWidget* parent)
    : NoticeWindow(parent, QSize(332, 162)), m_ui(std::make_unique<Ui::EmptyListsNotice>()) {
    m_ui->setupUi(this);
    setAnswerButtons(m_ui->buttons);
    m_ui->text->setBackground(QPalette::ToolTipBase);
    // Derived from the font the widget already has, so it must come after setupUi has created the
    // widget.
    m_ui->text->setFont(scaledFont(m_ui->text->font(), TextScale));
    m_ui->text->setParagraphs(text());
}

EmptyListsNotice::~EmptyListsNotice() = default;

QString EmptyListsNotice::text() {
    return tr("Double-click on the system tray icon to alternate \n"
              "between running the programs and terminating the \n"
              "processes you specify in the two boxes.\n"
              "\n"
              "Single-click on the system tray icon for shortcuts to \n"
              "various options.");
}

void EmptyListsNotice::showNotice() {
    showAndWait(text(), m_ui->buttons->button(QDialogButtonBox::Ok));
}

} // namespace swivelton
