/*
 * Runs walks inside the calling process. The first walk builds the application object and then an
 * instance opened on the file; later walks reuse both and do not look at their file argument.
 */
#include "gui/shell/local_walks.h"

#include "gui/shell/display_guard.h"

#include <QGuiApplication>

#include <cstdlib>
#include <optional>

namespace swivelton {

namespace {

bool displayNamed() {
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(variable);
        if (value && *value)
            return true;
    }
    return false;
}

} // namespace

LocalWalks::LocalWalks(Platform& platform, char* programName) : m_platform(platform), m_argv{programName, nullptr} {}

// Members go in reverse order of declaration, so the instance ends before the application object.
LocalWalks::~LocalWalks() = default;

void LocalWalks::makeWidgetApplication() {
    // Only the application object reads the setting: the programs a walk starts get the environment as it was.
    const bool offscreen = !displayNamed();
    // Unset and set but empty are kept apart, so that the variable can be put back exactly.
    const std::optional<QByteArray> platformBefore =
        qEnvironmentVariableIsSet("QT_QPA_PLATFORM") ? std::optional(qgetenv("QT_QPA_PLATFORM")) : std::nullopt;
    if (offscreen)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::optional<DisplayGuard> guard(std::in_place, "swivelton");
    // QApplication keeps references to both arguments, so they are members declared before it.
    m_application = std::make_unique<QApplication>(m_argc, m_argv);
    guard.reset();
    if (offscreen && platformBefore)
        qputenv("QT_QPA_PLATFORM", *platformBefore);
    else if (offscreen)
        qunsetenv("QT_QPA_PLATFORM");
    // Qt is asked because the environment can choose offscreen even where a display is named.
    m_windowless = QGuiApplication::platformName() == QLatin1String("offscreen");
    Instance::prepareApplication();
}

Instance::WalkOutcome LocalWalks::walk(const std::string& file, ToggleState target) {
    if (!m_instance) {
        makeWidgetApplication();
        m_instance = std::make_unique<Instance>(m_platform);
        m_instance->openForWalks(file, m_windowless);
    }
    return m_instance->walkNow(target);
}

} // namespace swivelton
