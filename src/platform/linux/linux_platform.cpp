#include "platform/linux/linux_platform.h"

#include "platform/linux/app_paths.h"
#include "platform/linux/autostart_entry.h"
#include "platform/linux/open_file_limit.h"
#include "platform/linux/xdg_config_home.h"

namespace swivelton {

namespace {

// The kernel refuses them to most desktop users, whose refreshes walk /proc instead.
std::unique_ptr<ProcessEvents> processEventsIfAllowed() {
    Result<std::unique_ptr<ProcessEvents>> events = ProcessEvents::subscribe();
    return events.ok() ? std::move(events.value()) : nullptr;
}

} // namespace

LinuxPlatform::LinuxPlatform()
    : m_executablePath(ownExecutablePath()), m_executableFolder(folderOf(m_executablePath)),
      m_dataFolder(dataFolderFor(m_executableFolder)), m_registry(xdgConfigHome()),
      m_processEvents(processEventsIfAllowed()), m_backend(m_executablePath, m_processEvents.get()),
      m_screenSaver(m_registry) {}

std::string LinuxPlatform::startEntryLocation(const std::string& valueName) const {
    return m_registry.autostartFileOf(valueName);
}

std::string LinuxPlatform::startCommandFor(const std::string& file) const {
    return autostartCommand(m_executablePath, file);
}

std::unique_ptr<Platform> createPlatform() {
    // Before the process walk sets its budget of descriptors.
    raiseOpenFileLimit();
    return std::make_unique<LinuxPlatform>();
}

} // namespace swivelton
