#pragma once

#include <QDialogButtonBox>

class QAbstractButton;
class QEvent;
class QAbstractItemView;
class QMenu;

namespace swivelton {

// Whether the event asks for a popup menu from the keyboard: the Menu key, Shift+F10, or the context-menu event
// the window system makes of them.
bool isMenuKey(const QEvent* event);

// Opens a list's popup menu from the keyboard (Menu key, Shift+F10): below the current line, or at the top of the
// list without one, and always inside the list.
void popUpAtCurrentLine(QAbstractItemView* list, QMenu* menu);

// Gives a button the desktop's caption of that standard button, with its mnemonic ("&Yes").
void useStandardCaption(QAbstractButton* button, QDialogButtonBox::StandardButton which);

// F1 anywhere in the button's window clicks it: a window's Help button opens the window's own topic.
void clickOnF1(QAbstractButton* help);

} // namespace swivelton
