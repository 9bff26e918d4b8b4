#pragma once

#include "gui/common/toggle_state.h"

#include <QIcon>
#include <QString>

namespace swivelton {

// The built-in tray icon of a state.
QIcon BuiltInStateIcon(ToggleState state);

// The icon in an image file (.ico, .png, .svg, ...); a null icon when the file cannot be read as one.
QIcon LoadIconFile(const QString& path);

} // namespace swivelton
