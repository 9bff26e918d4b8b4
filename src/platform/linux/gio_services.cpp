#include "platform/linux/gio_services.h"

#include "platform/linux/app_paths.h"

#include <dlfcn.h>
#include <filesystem>

namespace swivelton {

namespace {

constexpr char ModuleName[] = "swivelton-gio.so";

// The installed module first, then one beside the executable (a build tree).
std::string modulePath() {
    const std::string folder = folderOf(ownExecutablePath());
    const std::string installed = folder + SWIVELTON_INSTALLED_MODULES_FROM_EXECUTABLE + ModuleName;
    std::error_code ec;
    return std::filesystem::is_regular_file(installed, ec) ? installed : folder + ModuleName;
}

Result<GioServices*> loadModule() {
    const std::string path = modulePath();
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module)
        return Error{std::string("the desktop's file handlers are not available: ") + ::dlerror()};
    using Entry = GioServices* (*)();
    const auto entry = reinterpret_cast<Entry>(::dlsym(module, "swivelton_gio_services"));
    if (!entry)
        return Error{"the desktop's file handlers are not available: " + path + " is not this program's module"};
    return entry();
}

} // namespace

Result<GioServices*> loadedGioServices() {
    static const Result<GioServices*> loaded = loadModule();
    return loaded;
}

} // namespace swivelton
