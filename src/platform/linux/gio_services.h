#pragma once

#include "config/result.h"
#include "platform/linux/launch_target.h"

#include <memory>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/types.h>

namespace swivelton {

// An inhibition of the screen saver held through the session's org.freedesktop.ScreenSaver service.
class ScreenSaverInhibition {
public:
    virtual ~ScreenSaverInhibition() = default;
    // True when an inhibition is held afterwards; a second call keeps the first one.
    virtual bool inhibit(const std::string& reason) = 0;
    // True when none is held afterwards.
    virtual bool release() = 0;
    virtual bool holding() const = 0;
};

// What the program asks of GIO. It lives in a module of its own, loaded on first use: linked into the program, GIO
// and the libraries under it would sit in the memory of every tray instance, most of which never open a document.
class GioServices {
public:
    virtual ~GioServices() = default;
    // Opens a document, folder or address with the desktop's handler for it (GIO's choice, as set in
    // mimeapps.list), or starts a desktop entry; in a session of its own, in the given folder (empty: ours) and with
    // the given limit of open files. The pid is that of the started handler when GIO started it here; nothing when it
    // is not known.
    virtual Result<std::optional<pid_t>> openWithHandler(const LaunchTarget& target, const std::string& folder,
                                                         const rlimit& openFiles) = 0;
    virtual std::unique_ptr<ScreenSaverInhibition> newScreenSaverInhibition() = 0;
};

// The module's services, loaded on the first call; an error saying why when the module cannot be loaded.
Result<GioServices*> loadedGioServices();

} // namespace swivelton

// The module's one entry point.
extern "C" swivelton::GioServices* swivelton_gio_services();
