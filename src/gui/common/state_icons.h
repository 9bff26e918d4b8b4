#pragma once

#include <QIcon>
#include <QString>

namespace swivelton {

// The built-in tray icon of the On or the Off state.
QIcon BuiltInStateIcon(bool on);

// The icon in an image file (.ico, .png, .svg, ...); a null icon when the file cannot be read as one.
QIcon LoadIconFile(const QString& path);

} // namespace swivelton
