#include "gui/common/state_icons.h"

#include <QFileInfo>
#include <QImageReader>

namespace swivelton {

QIcon BuiltInStateIcon(ToggleState state) {
    return QIcon(state == ToggleState::On ? QStringLiteral(":/icons/on.svg") : QStringLiteral(":/icons/off.svg"));
}

QIcon LoadIconFile(const QString& path) {
    // QIcon accepts any name and fails only when painted; check that the file really is a picture first.
    if (!QFileInfo(path).isFile() || QImageReader(path).read().isNull())
        return {};
    return QIcon(path);
}

} // namespace swivelton
