#pragma once

#include "config/registry.h"
#include "process/screen_saver.h"

namespace swivelton {

// The X server's screen-saver timeout. Off sets it to 0 and keeps the timeout it had in the settings key
// (ScreenSaverTimeout), so that on gives the user's own timeout back; without one, on means the server's default.
class X11ScreenSaver : public ScreenSaver {
public:
    explicit X11ScreenSaver(Registry& registry);

    bool disableScreenSaver() override;
    bool enableScreenSaver() override;

private:
    Registry& m_registry;
};

} // namespace swivelton
