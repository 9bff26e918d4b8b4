/*
 * Switches the screen saver off and on by two routes and folds their results into one answer:
 * success of either is enough. The X11 route is skipped only when the inhibition did its part and
 * DISPLAY is unset or empty. The configuration's name is asked for at each switch off, so the
 * reason names the current one.
 */
#include "platform/linux/desktop_screen_saver.h"

#include "platform/linux/launch_report.h"

#include <cstdlib>
#include <filesystem>

namespace swivelton {

namespace {

bool xDisplayNamed() {
    const char* display = std::getenv("DISPLAY");
    return display && *display;
}

} // namespace

DesktopScreenSaver::DesktopScreenSaver(Registry& registry) : m_x11(registry) {}

void DesktopScreenSaver::setConfigurationName(std::function<std::string()> current) {
    m_configuration = std::move(current);
}

std::string DesktopScreenSaver::inhibitReason() const {
    const std::string file = m_configuration ? m_configuration() : std::string();
    if (file.empty())
        return "Screen saver switched off by Swivelton";
    return "Screen saver switched off by the Swivelton configuration " +
           std::filesystem::path(file).filename().string();
}

bool DesktopScreenSaver::disableScreenSaver() {
    if (!m_inhibitor) {
        // On failure m_inhibitor stays null, so the next switch off asks and reports again.
        if (const Result<GioServices*> gio = loadedGioServices(); gio.ok())
            m_inhibitor = gio.value()->newScreenSaverInhibition();
        else
            reportLaunchProblem("cannot hold the screen saver off: " + gio.error());
    }
    const bool inhibited = m_inhibitor && m_inhibitor->inhibit(inhibitReason());
    // No X server to ask (a Wayland session): the inhibition is all there is, and no error to report.
    if (inhibited && !xDisplayNamed())
        return true;
    // The X11 call stands first because || would skip it once inhibited is true.
    return m_x11.disableScreenSaver() || inhibited;
}

bool DesktopScreenSaver::enableScreenSaver() {
    // Taken before release(), which ends the holding that the result depends on.
    const bool held = m_inhibitor && m_inhibitor->holding();
    if (held)
        m_inhibitor->release();
    if (held && !xDisplayNamed())
        return true;
    return m_x11.enableScreenSaver() || held;
}

} // namespace swivelton
