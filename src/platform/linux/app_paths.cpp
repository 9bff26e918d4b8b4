/*
 * Finds the running executable and, from its folder, the program's data, using the error-code
 * forms of the filesystem calls so that a failed lookup gives a fallback and not an exception.
 */
#include "platform/linux/app_paths.h"

#include <filesystem>

namespace swivelton {

std::string ownExecutablePath() {
    std::error_code ec;
    const auto path = std::filesystem::canonical("/proc/self/exe", ec);
    return ec ? std::string() : path.string();
}

std::string folderOf(const std::string& path) {
    // Cutting after the last slash turns "/usr/bin/app" into "/usr/bin/"; a bare name gives an
    // empty string.
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string installedDataFromExecutable() {
    return SWIVELTON_INSTALLED_DATA_FROM_EXECUTABLE;
}

std::string dataFolderFor(const std::string& exeFolder, const std::string& installedFromExecutable) {
    if (exeFolder.empty())
        return exeFolder;
    std::error_code ec;
    // A build tree has the help beside the executable; an installed one never has it in bin/.
    if (std::filesystem::is_directory(std::filesystem::path(exeFolder) / "help", ec))
        return exeFolder;
    const std::filesystem::path installed = std::filesystem::path(exeFolder) / installedFromExecutable;
    if (std::filesystem::is_directory(installed, ec)) {
        // Resolves the "..": "/usr/bin/" with "../share/swivelton/" becomes
        // "/usr/share/swivelton", and the final slash is added back below.
        const std::filesystem::path real = std::filesystem::canonical(installed, ec);
        if (!ec)
            return real.string() + "/";
    }
    return exeFolder;
}

} // namespace swivelton
