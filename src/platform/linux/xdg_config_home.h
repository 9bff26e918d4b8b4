#pragma once

#include <string>

namespace swivelton {

// $XDG_CONFIG_HOME when it is an absolute path, else ~/.config: where per-user settings and autostart entries live.
std::string xdgConfigHome();

} // namespace swivelton
