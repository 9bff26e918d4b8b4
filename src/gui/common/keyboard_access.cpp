/*
 * Small helpers that give list menus, button captions and Help buttons the usual keyboard
 * behaviour. They keep no state; each works on the widgets passed in.
 */
#include "gui/common/keyboard_access.h"

#include <QAbstractItemView>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>

namespace swivelton {

bool isMenuKey(const QEvent* event) {
    if (event->type() == QEvent::ContextMenu)
        return static_cast<const QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard;
    if (event->type() != QEvent::KeyPress)
        return false;
    const QKeyCombination pressed = static_cast<const QKeyEvent*>(event)->keyCombination();
    return pressed == QKeyCombination(Qt::Key_Menu) || pressed == QKeyCombination(Qt::ShiftModifier, Qt::Key_F10);
}

void popUpAtCurrentLine(QAbstractItemView* list, QMenu* menu) {
    const QRect shown = list->viewport()->rect();
    // Without a current line, or with it scrolled out of view, the intersection is not valid and
    // the menu opens at the top left corner.
    const QRect line = list->visualRect(list->currentIndex()).intersected(shown);
    const QPoint at = line.isValid() ? QPoint(line.left(), line.bottom()) : shown.topLeft();
    menu->popup(list->viewport()->mapToGlobal(at));
}

void useStandardCaption(QAbstractButton* button, QDialogButtonBox::StandardButton which) {
    // The button box asks the desktop's theme for the caption, as its own buttons do.
    const QDialogButtonBox box(which);
    button->setText(box.button(which)->text());
}

void clickOnF1(QAbstractButton* help) {
    // The window is looked up now, so call this once the button sits in its final window. The
    // shortcut belongs to that window.
    auto* shortcut = new QShortcut(QKeySequence(Qt::Key_F1), help->window());
    QObject::connect(shortcut, &QShortcut::activated, help, &QAbstractButton::click);
}

} // namespace swivelton
