/*
 * Holds what entry dialogs share: button wiring, sizing, the first-entry hint and the conversion
 * between line edits and UTF-8 strings. setUpButtons needs widgets that already exist, and its
 * clicks either end the dialog, open help or fill the target field from the picker. showHintBefore
 * belongs ahead of showAndWait, which reports whether the dialog was accepted.
 */
#include "gui/editor/entry_dialog.h"

#include "config/entry_line.h"
#include "config/entry_options.h"
#include "gui/common/help_topics.h"
#include "gui/common/keyboard_access.h"
#include "gui/common/message_box.h"
#include "gui/common/notice_window.h"
#include "gui/editor/process_picking.h"

#include <QGuiApplication>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

namespace swivelton {

EntryDialog::EntryDialog(FirstEntryHint::Kind hintKind, ProcessPicking& picker, HelpTopics& help, bool& showHint,
                         QWidget* parent)
    : QDialog(parent, Qt::Dialog | NoticeWindow::NoSystemButtons), m_picker(picker), m_help(help), m_showHint(showHint),
      m_hint(new FirstEntryHint(hintKind, this)) {}

void EntryDialog::setUpButtons(QPushButton* ok, QPushButton* cancel, QPushButton* help, int helpContext,
                               QToolButton* pickProcess, QLineEdit* target, bool refreshFirst) {
    pickProcess->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    useStandardCaption(ok, QDialogButtonBox::Ok);
    useStandardCaption(cancel, QDialogButtonBox::Cancel);
    useStandardCaption(help, QDialogButtonBox::Help);
    clickOnF1(help);
    help->setEnabled(m_help.available());
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [this, helpContext] { m_help.openTopic(helpContext); });
    // The picker keeps the rows of its last refresh by any of its users.
    connect(pickProcess, &QToolButton::clicked, this, [this, target, refreshFirst] {
        // Without a picked text the field keeps what it held.
        if (const auto picked = m_picker.pickEntryText(refreshFirst))
            setFieldText(target, *picked);
    });

    // The specified size is the initial one; it grows to what the content needs, and never past the screen.
    QSize size = this->size().expandedTo(minimumSizeHint());
    // A 400 by 300 dialog whose content needs 450 by 280 has become 450 by 300 here; with no
    // screen to bound it, that size stands.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size());
    resize(size);
}

void EntryDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    fitHeightToWidth();
}

void EntryDialog::fitHeightToWidth() {
    // Wrapped content grows taller as the width shrinks, so the minimum is worked out again on
    // every resize. It depends on the width alone, so a resize it causes in height settles at the
    // same value.
    if (layout() && layout()->hasHeightForWidth())
        setMinimumHeight(layout()->totalHeightForWidth(width()));
}

void EntryDialog::showHintBefore(Purpose purpose) {
    // The flag is a reference, so the answer reaches the caller's own variable. A true result from
    // askOver turns the hint off, and it is not asked again until something sets the flag back.
    if (purpose == Purpose::Add && m_showHint)
        m_showHint = !m_hint->askOver(*this);
}

bool EntryDialog::showAndWait() {
    // An answer given in advance ends the call without opening the dialog; anything other than Ok
    // counts as cancelled.
    if (const auto answer = MessageBox::takeAnswerInAdvance(*this, {}))
        return *answer == QMessageBox::Ok;
    // Shown again right after the hint, the dialog asks for the keyboard, which a window manager may otherwise
    // leave with the window below.
    QTimer::singleShot(0, this, [this] { activateWindow(); });
    // The queued activation runs inside exec's event loop; a direct call before exec would reach a
    // window that is not yet shown.
    return exec() == QDialog::Accepted;
}

std::string EntryDialog::fieldText(const QLineEdit* edit) {
    QString text = edit->text();
    // Keeps the text on one line. Each character is replaced singly, so a carriage return and
    // newline pair becomes two spaces.
    text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text.toStdString();
}

void EntryDialog::setFieldText(QLineEdit* edit, const std::string& text) {
    edit->setText(QString::fromStdString(text));
}

std::string EntryDialog::valueOption(std::string_view tag, const QLineEdit* edit) {
    const std::string value = fieldText(edit);
    // An empty field gives no option at all, rather than a tag without a value; a field holding
    // only spaces still gives one.
    if (value.empty())
        return {};
    // Braces typed into the value are neutralized first so that they are not read as option
    // syntax.
    return optionText(tag, neutralizeBraces(value));
}

} // namespace swivelton
