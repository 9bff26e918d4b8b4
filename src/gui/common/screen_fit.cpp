#include "gui/common/screen_fit.h"

#include <QBoxLayout>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace swivelton {

namespace {

const QScreen* screenOf(const QWidget& window) {
    return window.screen() ? window.screen() : QGuiApplication::primaryScreen();
}

// Before a window is first shown its frame is not known, and a plain move would put its client area at the place,
// its title bar above it, off a screen's top edge; the window manager places the frame itself when told that the
// place is the frame's.
void moveFrameTo(QWidget& window, const QPoint& place) {
    window.winId();
    if (QWindow* handle = window.windowHandle())
        handle->setFramePosition(place);
    else
        window.move(place);
}

} // namespace

QSize fitToScreen(const QWidget* window, const QSize& size) {
    const QScreen* screen = screenOf(*window);
    if (!screen)
        return size;
    // The frame the window manager adds is not part of the size; leave room for it.
    const QSize frame = window->frameGeometry().size() - window->geometry().size();
    return size.boundedTo(screen->availableGeometry().size() - frame);
}

QSize outerSizeOf(const QWidget& window) {
    return window.size() + OuterFrameSize;
}

void resizeToOuterSize(QWidget& window, const QSize& outerSize) {
    QSize inner = outerSize - OuterFrameSize;
    if (const QScreen* screen = screenOf(window))
        inner = inner.boundedTo(screen->availableGeometry().size() - OuterFrameSize);
    window.resize(inner.expandedTo(window.minimumSize()));
}

void setOuterMinimumSize(QWidget& window, const QSize& outerMinimum) {
    QSize minimum = outerMinimum - OuterFrameSize;
    if (const QLayout* layout = window.layout())
        minimum = minimum.expandedTo(layout->totalMinimumSize());
    window.setMinimumSize(minimum);
}

void centreOnScreen(QWidget& window) {
    const QScreen* screen = screenOf(window);
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    window.resize(window.size().boundedTo(area.size() - OuterFrameSize));
    const QSize outer = outerSizeOf(window);
    // Kept whole on the screen where halving the sizes rounds towards its edge.
    moveOntoScreen(window,
                   area.topLeft() + QPoint((area.width() - outer.width()) / 2, (area.height() - outer.height()) / 2));
}

} // namespace swivelton

namespace swivelton {

void stackOnNarrowScreen(QWidget& window, QBoxLayout& row, int besideRow) {
    const QScreen* screen = screenOf(window);
    if (!screen)
        return;
    if (besideRow < 0)
        besideRow = window.layout()
                        ? window.layout()->contentsMargins().left() + window.layout()->contentsMargins().right()
                        : 0;
    const int width = screen->availableGeometry().width() - OuterFrameSize.width() - besideRow;
    row.setDirection(QBoxLayout::LeftToRight);
    if (row.minimumSize().width() > width)
        row.setDirection(QBoxLayout::TopToBottom);
}

void moveOntoScreen(QWidget& window, const QPoint& place) {
    const QScreen* screen = QGuiApplication::screenAt(place);
    if (!screen)
        screen = screenOf(window);
    if (!screen) {
        window.move(place);
        return;
    }
    const QRect area = screen->availableGeometry();
    const QSize outer = outerSizeOf(window).boundedTo(area.size());
    moveFrameTo(window, QPoint(std::clamp(place.x(), area.left(), area.right() + 1 - outer.width()),
                               std::clamp(place.y(), area.top(), area.bottom() + 1 - outer.height())));
}

} // namespace swivelton
