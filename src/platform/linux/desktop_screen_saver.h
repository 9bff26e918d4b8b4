#pragma once

#include "config/registry.h"
#include "platform/linux/gio_services.h"
#include "platform/linux/x11_screen_saver.h"
#include "process/screen_saver.h"

#include <functional>
#include <memory>
#include <string>

namespace swivelton {

// Off holds an inhibition through the session's screen-saver service where there is one, and sets the X11 timeout
// to 0 where there is an X server; on undoes both. An X11 desktop without the service keeps the timeout alone, a
// Wayland session without an X server the inhibition alone.
class DesktopScreenSaver : public ScreenSaver {
public:
    explicit DesktopScreenSaver(Registry& registry);

    bool disableScreenSaver() override;
    bool enableScreenSaver() override;
    void setConfigurationName(std::function<std::string()> current) override;

    // What the service shows as the reason: the configuration that switched the screen saver off.
    std::string inhibitReason() const;

private:
    X11ScreenSaver m_x11;
    // Made on the first switch off, which is when the program first needs GIO.
    std::unique_ptr<ScreenSaverInhibition> m_inhibitor;
    std::function<std::string()> m_configuration;
};

} // namespace swivelton
