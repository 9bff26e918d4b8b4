#include "uninstall/helper_application.h"

#include <QApplication>
#include <QIcon>

#include <cstdio>
#include <unistd.h>
#include <utility>

// Resources of a static library are registered by hand, outside any namespace.
static void registerHelperResources() {
    Q_INIT_RESOURCE(uninstall);
}

namespace swivelton::uninstall {

namespace {

QtMessageHandler s_qtHandler = nullptr;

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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        s_qtHandler = qInstallMessageHandler(startMessageHandler);
}

void EndDisplayCheck() {
    if (s_qtHandler != nullptr)
        qInstallMessageHandler(std::exchange(s_qtHandler, nullptr));
}

void SetUpApplication() {
    registerHelperResources();
    QApplication::setApplicationName(QStringLiteral("SwiveltonRegistryUninstall"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/swivelton.svg")));
}

} // namespace swivelton::uninstall
