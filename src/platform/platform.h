#pragma once

#include "config/file_system.h"
#include "config/path_style.h"
#include "config/registry.h"
#include "process/launcher.h"
#include "process/process_backend.h"
#include "process/process_watch.h"
#include "process/screen_saver.h"
#include "process/state_record.h"

#include <memory>
#include <string>

namespace swivelton {

// Everything the program needs of the operating system, created once at start and kept until the end.
class Platform {
public:
    virtual ~Platform() = default;

    virtual Registry& registry() = 0;
    // The file that holds a value of the start-with-login key, for the note shown before one is first written.
    virtual std::string startEntryLocation(const std::string& valueName) const = 0;
    // The data of a start-with-login value: the command that starts this executable with the file.
    virtual std::string startCommandFor(const std::string& file) const = 0;
    virtual ProcessBackend& processBackend() = 0;
    virtual ProcessWatch& processWatch() = 0;
    virtual Launcher& launcher() = 0;
    virtual ScreenSaver& screenSaver() = 0;
    virtual FileSystem& fileSystem() = 0;
    // What the program keeps between runs for each configuration.
    virtual StateRecords& stateRecords() = 0;

    // How the system writes paths, for the lines of the lists.
    virtual PathStyle pathStyle() const = 0;

    // The folder of the running executable (its real path), with a trailing separator.
    virtual const std::string& executableFolder() const = 0;
    // Where the program's data (help, release notes, ConfigurationFiles/) lives; ends in a separator.
    virtual const std::string& dataFolder() const = 0;
};

// The platform of the system the program was built for.
std::unique_ptr<Platform> createPlatform();

} // namespace swivelton
