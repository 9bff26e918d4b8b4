#include "gui/shell/display_guard.h"

#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace swivelton {

namespace {

const char* s_programName = "";
QtMessageHandler s_previous = nullptr;
// Standard error as it was; meanwhile fd 2 writes to a memory file, since a platform plugin that fails (Wayland's,
// when its display is named but gone) also writes to it directly, around Qt's message handler.
int s_stderr = -1;

void holdStandardError() {
    std::fflush(stderr);
    const int held = ::memfd_create("swivelton-start", MFD_CLOEXEC);
    if (held < 0)
        return;
    s_stderr = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (s_stderr >= 0)
        ::dup2(held, STDERR_FILENO);
    ::close(held);
}

// Gives fd 2 back; the held lines are written to it when the start went on.
void releaseStandardError(bool keepHeldLines) {
    if (s_stderr < 0)
        return;
    std::fflush(stderr);
    char buffer[4096];
    ssize_t count = 0;
    off_t offset = 0;
    while (keepHeldLines && (count = ::pread(STDERR_FILENO, buffer, sizeof buffer, offset)) > 0) {
        offset += count;
        if (::write(s_stderr, buffer, static_cast<std::size_t>(count)) != count)
            break;
    }
    ::dup2(s_stderr, STDERR_FILENO);
    ::close(s_stderr);
    s_stderr = -1;
}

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
        releaseStandardError(false);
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
    holdStandardError();
}

DisplayGuard::~DisplayGuard() {
    releaseStandardError(true);
    qInstallMessageHandler(s_previous);
}

} // namespace swivelton
