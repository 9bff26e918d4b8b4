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

// Just shown, a window may not be framed yet: Qt takes its frame as none, and a move puts the title bar above the
// place. place runs again once the window manager has framed the window and its size has settled, within five
// seconds (a loaded desktop may take that long); not once the window is hidden.
void placeAgainOnceFramed(QWidget& window, const std::function<void()>& place, QSize lastSize = {},
                          int triesLeft = 100) {
    QTimer::singleShot(50, &window, [&window, place, lastSize, triesLeft] {
        if (!window.isVisible())
            return;
        const bool framed = !window.windowHandle()->frameMargins().isNull();
        if (framed && window.size() == lastSize)
            place();
        else if (triesLeft > 0)
            placeAgainOnceFramed(window, place, window.size(), triesLeft - 1);
    });
}

// Asked before the window is shown, it would create the native window: Qt then no longer takes a move as the
// frame's place, and the window manager puts the client area there.
bool framePending(const QWidget& window) {
    return window.isVisible() && window.windowHandle() && !window.windowFlags().testFlag(Qt::FramelessWindowHint) &&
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
    if (!screenOf(window)) {
        window.move(place);
        return;
    }
    // The screen that holds most of the frame's top edge; where the title bar would be on none, it could not be
    // dragged back.
    const QRect topEdge(place, QSize(outerSizeOf(window).width(), 1));
    const QScreen* screen = nullptr;
    int shown = 0;
    for (const QScreen* candidate : QGuiApplication::screens()) {
        const int width = candidate->availableGeometry().intersected(topEdge).width();
        if (width > shown) {
            screen = candidate;
            shown = width;
        }
    }
    if (!screen) {
        centreOnScreen(window);
        return;
    }
    const QRect area = screen->availableGeometry();
    const QSize outer = outerSizeOf(window).boundedTo(area.size());
    // A window not shown yet takes the place as its frame's, the window manager placing the frame; a framed one
    // moves its frame there. Shown but not framed yet, Qt takes the frame as none: placed again once framed.
    window.move(QPoint(std::clamp(place.x(), area.left(), area.right() + 1 - outer.width()),
                       std::clamp(place.y(), area.top(), area.bottom() + 1 - outer.height())));
    if (framePending(window))
        placeAgainOnceFramed(window, [&window, place] { moveOntoScreen(window, place); });
}

std::optional<QPoint> framePlace(const QWidget& window) {
    const QWindow* handle = window.windowHandle();
    if (!window.isVisible() || !handle || handle->frameMargins().isNull())
        return std::nullopt;
    return handle->framePosition();
}

} // namespace swivelton
