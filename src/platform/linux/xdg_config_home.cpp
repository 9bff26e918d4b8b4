#include "platform/linux/xdg_config_home.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace swivelton {

namespace {

std::string homeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    const passwd* user = ::getpwuid(::getuid());
    return user && user->pw_dir ? user->pw_dir : "/";
}

} // namespace

std::string xdgConfigHome() {
    // A relative value is invalid by the base directory rules and is ignored.
    if (const char* configured = std::getenv("XDG_CONFIG_HOME"); configured && configured[0] == '/')
        return configured;
    return homeFolder() + "/.config";
}

std::string xdgStateHome() {
    if (const char* configured = std::getenv("XDG_STATE_HOME"); configured && configured[0] == '/')
        return configured;
    return homeFolder() + "/.local/state";
}

} // namespace swivelton
