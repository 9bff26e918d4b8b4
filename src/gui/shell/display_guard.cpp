#include "gui/shell/display_guard.h"

#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace swivelton {

namespace {

const char* s_programName = "";
QtMessageHandler s_previous = nullptr;

void reportMissingDisplay() {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!display || !*display) && (!wayland || !*wayland))
        std::fprintf(stderr, "%s: cannot open a window: no desktop to show it on (DISPLAY is not set)\n",
                     s_programName);
    else if (display && *display)
        std::fprintf(stderr, "%s: cannot open a window: the display %s cannot be reached\n", s_programName, display);
    else
        std::fprintf(stderr, "%s: cannot open a window: the Wayland display %s cannot be reached\n", s_programName,
                     wayland);
}

void guardMessages(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        reportMissingDisplay();
        std::_Exit(1);
    }
    if (context.category && std::strncmp(context.category, "qt.qpa", 6) == 0)
        return;
    s_previous(type, context, text);
}

} // namespace

DisplayGuard::DisplayGuard(const char* programName) {
    s_programName = programName;
    s_previous = qInstallMessageHandler(guardMessages);
}

DisplayGuard::~DisplayGuard() {
    qInstallMessageHandler(s_previous);
}

} // namespace swivelton
