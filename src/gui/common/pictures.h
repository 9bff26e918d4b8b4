#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace swivelton {

// An icon built in as PNGs drawn at build time in several sizes (":/icons/<name>-<size>.png").
QIcon renderedIcon(const QString& name);

// A picture file (SVG included) drawn for the screen's pixel density at size, keeping its proportions and centred;
// transparent around it.
QPixmap drawnPicture(const QString& file, const QSize& size, qreal devicePixelRatio);

} // namespace swivelton
