/*
 * Finds a module by testing one path on disk; the fallback path is returned unchecked.
 */
#include "platform/linux/private_modules.h"

#include "platform/linux/app_paths.h"

#include <filesystem>

namespace swivelton {

std::string privateModulePath(const char* fileName) {
    const std::string folder = folderOf(ownExecutablePath());
    const std::string installed = folder + SWIVELTON_INSTALLED_MODULES_FROM_EXECUTABLE + fileName;
    // With the error code, a failed lookup selects the fallback instead of throwing.
    std::error_code ec;
    return std::filesystem::is_regular_file(installed, ec) ? installed : folder + fileName;
}

} // namespace swivelton
