/*
 * Owns one instance of each Linux service behind the Platform interface and hands them out by
 * reference, so what it returns lives no longer than this object. The constructor works out the
 * executable's path and folders first, then builds the services that take them or each other.
 */
#pragma once

#include "platform/linux/desktop_screen_saver.h"
#include "platform/linux/linux_process_backend.h"
#include "platform/linux/linux_process_watch.h"
#include "platform/linux/posix_file_system.h"
#include "platform/linux/posix_launcher.h"
#include "platform/linux/process_events.h"
#include "platform/linux/reg_file_registry.h"
#include "platform/linux/state_record_files.h"
#include "platform/platform.h"

namespace swivelton {

// The settings store under $XDG_CONFIG_HOME, processes from /proc, windows through X11, the
// screen saver through X11 and the session bus.
class LinuxPlatform : public Platform {
public:
    LinuxPlatform();

    Registry& registry() override { return m_registry; }
    std::string startEntryLocation(const std::string& valueName) const override;
    std::string startCommandFor(const std::string& file) const override;
    ProcessBackend& processBackend() override { return m_backend; }
    ProcessWatch& processWatch() override { return m_watch; }
    Launcher& launcher() override { return m_launcher; }
    ScreenSaver& screenSaver() override { return m_screenSaver; }
    FileSystem& fileSystem() override { return m_fileSystem; }
    StateRecords& stateRecords() override { return m_stateRecords; }
    PathStyle pathStyle() const override { return m_backend.pathStyle(); }
    const std::string& executableFolder() const override { return m_executableFolder; }
    const std::string& dataFolder() const override { return m_dataFolder; }

private:
    // Members are built in declaration order: the executable's folder is derived from this path,
    // and the data folder from that folder.
    const std::string m_executablePath;
    const std::string m_executableFolder;
    const std::string m_dataFolder;
    RegFileRegistry m_registry;
    // Null where the kernel refuses the subscription. The backend keeps working with a raw pointer
    // to it, so it is declared first and destroyed after the backend.
    std::unique_ptr<ProcessEvents> m_processEvents;
    LinuxProcessBackend m_backend;
    LinuxProcessWatch m_watch;
    PosixLauncher m_launcher;
    DesktopScreenSaver m_screenSaver;
    PosixFileSystem m_fileSystem;
    StateRecordFiles m_stateRecords;
};

} // namespace swivelton
