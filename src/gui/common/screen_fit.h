#pragma once

#include <QSize>

class QWidget;

namespace swivelton {

// The size, made no larger than the free area (without panels) of the screen the window is on.
QSize FitToScreen(const QWidget* window, const QSize& size);

} // namespace swivelton
