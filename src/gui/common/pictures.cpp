/*
 * Makes the icons and pictures the windows show, reading each size of an icon from its own PNG and
 * drawing other pictures at the screen's real pixels.
 */
#include "gui/common/pictures.h"

#include <QImageReader>
#include <QPainter>

namespace swivelton {

QIcon renderedIcon(const QString& name) {
    QIcon icon;
    for (const int size : {SWIVELTON_ICON_SIZES}) {
        // Read as PNG without guessing: a guess loads every image plugin, and with them the SVG library.
        QImageReader reader(QStringLiteral(":/icons/%1-%2.png").arg(name).arg(size), "png");
        reader.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImage(reader.read()));
    }
    return icon;
}

QPixmap drawnPicture(const QString& file, const QSize& size, qreal devicePixelRatio) {
    QPixmap pixmap(size * devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QImageReader reader(file);
    QSize picture = reader.size();
    // A 100x50 picture for 40x40 at ratio 2 gets an 80x80 pixmap, is scaled to 80x40 and drawn at
    // (0, 20).
    picture.scale(pixmap.size(), Qt::KeepAspectRatio);
    reader.setScaledSize(picture);
    const QImage image = reader.read();
    QPainter painter(&pixmap);
    painter.drawImage(QPoint((pixmap.width() - image.width()) / 2, (pixmap.height() - image.height()) / 2), image);
    painter.end();
    // Set after painting: the offsets above count device pixels, and the painter would otherwise
    // scale them.
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

} // namespace swivelton
