#include "platform/linux/store_folders.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <sys/stat.h>

namespace swivelton {

Result<> makeFolders(const std::string& folder) {
    std::filesystem::path current;
    for (const auto& part : std::filesystem::path(folder)) {
        current /= part;
        std::error_code ec;
        if (std::filesystem::is_directory(current, ec))
            continue;
        if (::mkdir(current.c_str(), 0700) != 0 && errno != EEXIST)
            return Error{"cannot create " + current.string() + ": " + std::strerror(errno)};
    }
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec))
        return Error{folder + " is not a folder"};
    return {};
}

std::string asideName(const std::string& path, const std::string& tag) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = path + "." + tag + "-" + stamp;
    std::string name = base;
    std::error_code ec;
    for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(name, ec)); ++n)
        name = base + "-" + std::to_string(n);
    return name;
}

} // namespace swivelton
