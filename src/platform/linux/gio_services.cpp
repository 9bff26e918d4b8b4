/*
 * Loads the GIO module from the program's private path and hands out the services it returns.
 */
#include "platform/linux/gio_services.h"

#include "platform/linux/private_modules.h"

#include <dlfcn.h>

namespace swivelton {

namespace {

constexpr char ModuleName[] = "swivelton-gio.so";

Result<GioServices*> loadModule() {
    const std::string path = privateModulePath(ModuleName);
    // RTLD_NOW makes a missing library or symbol fail here, with a message. The handle is not
    // closed on success, since the services' code lives in the module.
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
    // Runs loadModule once; a failure is kept as well and not tried again.
    static const Result<GioServices*> loaded = loadModule();
    return loaded;
}

} // namespace swivelton
