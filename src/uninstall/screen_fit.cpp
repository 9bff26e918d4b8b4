/*
 * Works out a window's size from its design and layout, and fits a wanted rectangle into a
 * screen's available area.
 */
#include "uninstall/screen_fit.h"

#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace swivelton::uninstall {

QRect fitIntoArea(const QRect& wanted, const QRect& available) {
    const QSize size = wanted.size().boundedTo(available.size());
    // The size is cut down first, so the upper bound is never below the lower one, as std::clamp
    // requires. With an area 1920 wide from 0, a window 358 wide wanted at 1800 moves to 1562.
    const int x = std::clamp(wanted.x(), available.left(), available.left() + available.width() - size.width());
    const int y = std::clamp(wanted.y(), available.top(), available.top() + available.height() - size.height());
    return {QPoint(x, y), size};
}

QRect availableAreaAt(const QPoint& point) {
    if (const QScreen* screen = QGuiApplication::screenAt(point))
        return screen->availableGeometry();
    return primaryAvailableArea();
}

QRect primaryAvailableArea() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // With no screen at all, callers still get a usable area.
    return screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 640, 480);
}

QSize initialSize(QWidget* window, const QSize& designed, const QRect& area) {
    const QSize needed = window->minimumSizeHint();
    // Wrapped text needs the more height the narrower the window: wide enough for the widest control first, then
    // tall enough for all the text at that width.
    const int width = std::min(std::max(designed.width(), needed.width()), area.width());
    int height = std::max(designed.height(), needed.height());
    if (const QLayout* layout = window->layout(); layout != nullptr && layout->hasHeightForWidth())
        height = std::max(height, layout->totalHeightForWidth(width));
    // The width is already capped, so this limits the height, which wrapped text may have pushed
    // past the area.
    return QSize(width, height).boundedTo(area.size());
}

} // namespace swivelton::uninstall
