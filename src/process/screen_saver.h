#pragma once

#include "process/ascii_case.h"

#include <functional>
#include <string>
#include <string_view>

namespace swivelton {

// A line whose program or pattern is this word, in any case, switches the screen saver instead.
inline bool isScreenSaverKeyword(std::string_view head) {
    return equalsIgnoringAsciiCase(head, "screensaver");
}

// The desktop's screen-saver switch, flipped by the "screensaver" keyword of the two lists. Both return whether
// the switch took; callers ignore it.
class ScreenSaver {
public:
    virtual ~ScreenSaver() = default;
    virtual bool disableScreenSaver() = 0;
    virtual bool enableScreenSaver() = 0;
    // The configuration in use, for desktops that show who holds the screen saver off.
    virtual void setConfigurationName(std::function<std::string()> current) { (void)current; }
};

} // namespace swivelton
