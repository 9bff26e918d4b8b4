#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace swivelton::uninstall {

// The wanted rectangle shrunk to the available area and moved the least way onto it.
QRect fitIntoArea(const QRect& wanted, const QRect& available);

// The available area of the screen that holds point, or of the primary screen when none does.
QRect availableAreaAt(const QPoint& point);
QRect primaryAvailableArea();

// Gives a top-level window at least its designed size and what its layout needs, never more than area.
QSize initialSize(QWidget* window, const QSize& designed, const QRect& area);

} // namespace swivelton::uninstall
