#pragma once

namespace swivelton {

// The desktop's screen-saver switch, flipped by the "screensaver" keyword of the two lists. Both return whether
// the switch took; callers ignore it.
class ScreenSaver {
public:
    virtual ~ScreenSaver() = default;
    virtual bool DisableScreenSaver() = 0;
    virtual bool EnableScreenSaver() = 0;
};

} // namespace swivelton
