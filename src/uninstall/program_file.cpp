#include "uninstall/program_file.h"

#include "uninstall/message_box.h"

#include <QCoreApplication>
#include <QString>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace swivelton::uninstall {

namespace {

// The main program's file name.
constexpr char ProgramFileName[] = "swivelton";
constexpr int Attempts = 5;

bool isPid(const char* name) {
    for (const char* c = name; *c != '\0'; ++c) {
        if (std::isdigit(static_cast<unsigned char>(*c)) == 0)
            return false;
    }
    return *name != '\0';
}

// Linux lets a running program's file be unlinked, so the file counts as in use when any process we can see
// executes it; deleting it would pull the program out from under a running instance.
bool isExecutedByRunningProcess(const struct stat& file) {
    const std::unique_ptr<DIR, int (*)(DIR*)> proc(::opendir("/proc"), ::closedir);
    if (!proc)
        return false;
    while (const dirent* entry = ::readdir(proc.get())) {
        if (!isPid(entry->d_name))
            continue;
        struct stat executable {};
        const std::string exe = std::string("/proc/") + entry->d_name + "/exe";
        if (::stat(exe.c_str(), &executable) == 0 && executable.st_dev == file.st_dev &&
            executable.st_ino == file.st_ino)
            return true;
    }
    return false;
}

// A folder of that name is not the program and is never touched; a link counts as the program's name.
bool exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

// A link is removed itself, never what it points to; the program it points to must not be running either.
Result<> tryDelete(const std::string& path) {
    struct stat target {};
    if (::stat(path.c_str(), &target) == 0 && isExecutedByRunningProcess(target))
        return Error{path + " is running"};
    if (::unlink(path.c_str()) != 0)
        return Error{"cannot delete " + path + ": " + std::strerror(errno)};
    return {};
}

Result<> deleteWithAttempts(const std::string& path, const QString& prompt) {
    Result<> result;
    for (int attempt = 1; attempt <= Attempts; ++attempt) {
        if (!exists(path))
            continue;
        result = tryDelete(path);
        if (result.ok())
            break;
        MessageBox::show(nullptr, prompt);
    }
    return result;
}

} // namespace

Result<> deleteInstalledProgram(const std::string& folder) {
    return deleteWithAttempts(folder + "/" + ProgramFileName,
                              QCoreApplication::translate("swivelton::uninstall::ProgramFile",
                                                          "IMPORTANT: File %1 could not be deleted - is it running in "
                                                          "system tray? Close it now, then click OK to try again.")
                                  .arg(QLatin1String(ProgramFileName)));
}

Result<> deleteProgramBeforeUpgrade() {
    return deleteWithAttempts(ProgramFileName,
                              QCoreApplication::translate("swivelton::uninstall::ProgramFile",
                                                          "IMPORTANT: An existing copy of %1 was found and could not "
                                                          "be upgraded - is it running in system tray? Close it now, "
                                                          "then click OK to try again.")
                                  .arg(QLatin1String(ProgramFileName)));
}

} // namespace swivelton::uninstall
