#include "gui/common/screen_fit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace swivelton {

QSize FitToScreen(const QWidget* window, const QSize& size) {
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return size;
    // The frame the window manager adds is not part of the size; leave room for it.
    const QSize frame = window->frameGeometry().size() - window->geometry().size();
    return size.boundedTo(screen->availableGeometry().size() - frame);
}

} // namespace swivelton
