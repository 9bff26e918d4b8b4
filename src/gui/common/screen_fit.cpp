#include "gui/common/screen_fit.h"

#include <QBoxLayout>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <functional>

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

// Just shown, a window may not be framed yet: Qt takes its frame as none, and a move puts the title bar above the
// place. place runs again once the window manager has framed the window and its size has settled, within a second.
void placeAgainOnceFramed(QWidget& window, const std::function<void()>& place, QSize lastSize = {},
                          int triesLeft = 20) {
    QTimer::singleShot(50, &window, [&window, place, lastSize, triesLeft] {
        const bool framed = !window.windowHandle()->frameMargins().isNull();
        if (framed && window.size() == lastSize)
            place();
        else if (triesLeft > 0)
            placeAgainOnceFramed(window, place, window.size(), triesLeft - 1);
    });
}

bool framePending(QWidget& window) {
    window.winId();
    return window.isVisible() && !window.windowFlags().testFlag(Qt::FramelessWindowHint) &&
           window.windowHandle()->frameMargins().isNull();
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
    if (framePending(window))
        placeAgainOnceFramed(window, [&window] { centreOnScreen(window); });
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
