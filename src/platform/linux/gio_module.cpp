// The module the program loads when it first needs GIO.
#include "platform/linux/gio_opener.h"
#include "platform/linux/gio_services.h"
#include "platform/linux/screen_saver_inhibitor.h"

namespace swivelton {

namespace {

class ModuleServices : public GioServices {
public:
    Result<std::optional<pid_t>> openWithHandler(const LaunchTarget& target, const std::string& folder,
                                                 const rlimit& openFiles) override {
        // The qualified name is needed: unqualified, the call would find this method and recurse
        // without end.
        return swivelton::openWithHandler(target, folder, openFiles);
    }
    std::unique_ptr<ScreenSaverInhibition> newScreenSaverInhibition() override {
        return std::make_unique<ScreenSaverInhibitor>();
    }
};

} // namespace

} // namespace swivelton

swivelton::GioServices* swivelton_gio_services() {
    // Made on the first call and shared by later ones; callers get a pointer they do not own and
    // must not delete.
    static swivelton::ModuleServices services;
    return &services;
}
