#pragma once

#include <QPoint>
#include <QSize>

#include <optional>

class QBoxLayout;
class QWidget;

namespace swivelton {

// The size, made no larger than the free area (without panels) of the screen the window is on.
QSize fitToScreen(const QWidget* window, const QSize& size);

// The resizable windows whose size the settings keep store it with their frame: the client area plus this.
constexpr QSize OuterFrameSize(8, 27);

// The window's size with its frame, as the settings keep it.
QSize outerSizeOf(const QWidget& window);
// Resizes the window to that outer size, fitted to the screen's free area and never below its minimum size.
void resizeToOuterSize(QWidget& window, const QSize& outerSize);
// Sets the window's minimum size from an outer one, or to what its content needs when that is more.
void setOuterMinimumSize(QWidget& window, const QSize& outerMinimum);
// For a row of controls in the window's layout: side by side when the screen's free area gives the width for
// that, else one below the other, so that the window's minimum size fits a small screen. besideRow is the width the
// window takes beside the row (its layout's margins when none is given).
void stackOnNarrowScreen(QWidget& window, QBoxLayout& row, int besideRow = -1);

// Moves the window's frame to that place, or as near as keeps it whole in the free area of a screen there. A place
// whose top edge (the title bar) is on no screen's free area is not used: the window is centred instead.
void moveOntoScreen(QWidget& window, const QPoint& place);
// Where the window's frame stands, once a window manager has framed the shown window; nothing before.
std::optional<QPoint> framePlace(const QWidget& window);
// Fits the window, frame included, into the screen's free area and centres it there, whatever window asked.
void centreOnScreen(QWidget& window);

} // namespace swivelton
