#pragma once

#include <string>

namespace swivelton {

// $XDG_CONFIG_HOME when it is an absolute path, else ~/.config: where per-user settings and autostart entries live.
std::string xdgConfigHome();

// $XDG_STATE_HOME when it is an absolute path, else ~/.local/state: where what a program keeps between runs lives.
std::string xdgStateHome();

} // namespace swivelton
