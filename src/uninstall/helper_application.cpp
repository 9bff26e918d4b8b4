#include "uninstall/helper_application.h"

#include <QApplication>
#include <QIcon>

#include <cstdio>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <utility>

// Resources of a static library are registered by hand, outside any namespace.
static void registerHelperResources() {
    Q_INIT_RESOURCE(uninstall);
}

namespace swivelton::uninstall {

namespace {

QtMessageHandler s_qtHandler = nullptr;
// Standard error as it was; meanwhile fd 2 writes to a memory file, since a platform plugin that fails (Wayland's,
// when its display is named but gone) also writes to it directly, around Qt's message handler.
int s_stderr = -1;

void holdStandardError() {
    std::fflush(stderr);
    const int held = ::memfd_create("uninstall-start", MFD_CLOEXEC);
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

QByteArray noDisplayReason() {
    const QByteArray display = qgetenv("DISPLAY");
    const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
    if (display.isEmpty() && wayland.isEmpty())
        return "DISPLAY is not set";
    if (display.isEmpty())
        return "cannot connect to Wayland display " + wayland;
    return "cannot connect to display " + display;
}

// Until the application exists, Qt's only fatal message is the platform that could not be opened; its plugin
// chatter before that says nothing a user can act on.
void startMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtFatalMsg) {
        releaseStandardError(false);
        const QByteArray line = "swivelton-registry-uninstall: cannot open a window: " + noDisplayReason() + '\n';
        std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stderr);
        std::fflush(stderr);
        ::_exit(1);
    }
    if (context.category != nullptr && qstrncmp(context.category, "qt.qpa", 6) == 0)
        return;
    s_qtHandler(type, context, message);
}

} // namespace

void ExitCleanlyWithoutDisplay() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        s_qtHandler = qInstallMessageHandler(startMessageHandler);
        holdStandardError();
    }
}

void EndDisplayCheck() {
    if (s_qtHandler != nullptr) {
        releaseStandardError(true);
        qInstallMessageHandler(std::exchange(s_qtHandler, nullptr));
    }
}

void SetUpApplication() {
    registerHelperResources();
    QApplication::setApplicationName(QStringLiteral("SwiveltonRegistryUninstall"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/swivelton.svg")));
}

} // namespace swivelton::uninstall
