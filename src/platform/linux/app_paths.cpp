#include "platform/linux/app_paths.h"

#include <filesystem>

namespace swivelton {

std::string ExecutablePath() {
    std::error_code ec;
    const auto path = std::filesystem::canonical("/proc/self/exe", ec);
    return ec ? std::string() : path.string();
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string DataFolder(const std::string& exeFolder) {
    std::error_code ec;
    const std::filesystem::path installed = std::filesystem::path(exeFolder) / "../share/swivelton/";
    if (std::filesystem::is_directory(installed, ec))
        return std::filesystem::canonical(installed, ec).string() + "/";
    return exeFolder;
}

} // namespace swivelton
