#include "gui/common/state_icons.h"

#include "gui/common/pictures.h"

#include <QFileInfo>
#include <QImageReader>

namespace swivelton {

QIcon BuiltInStateIcon(ToggleState state) {
    return RenderedIcon(state == ToggleState::On ? QStringLiteral("on") : QStringLiteral("off"));
}

QIcon LoadIconFile(const QString& path) {
    // QIcon accepts any name and fails only when painted; check that the file really is a picture first.
    if (!QFileInfo(path).isFile() || QImageReader(path).read().isNull())
        return {};
    return QIcon(path);
}

} // namespace swivelton
