#include "gui/shell/desktop_notification.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QSystemTrayIcon>
#include <QVariantMap>

namespace swivelton {

namespace {

const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString Path = QStringLiteral("/org/freedesktop/Notifications");
// Long enough to read a few lines; the service may keep it longer.
constexpr int ShownMilliseconds = 15000;
// A service that does not answer in this time is taken as absent; the walk's end waits no longer for it.
constexpr int AnswerTimeoutMilliseconds = 1000;

bool serviceAvailable(const QDBusConnection& bus) {
    const QDBusConnectionInterface* busInterface = bus.interface();
    if (!busInterface)
        return false;
    if (busInterface->isServiceRegistered(Service))
        return true;
    const QDBusReply<QStringList> activatable = busInterface->activatableServiceNames();
    return activatable.isValid() && activatable.value().contains(Service);
}

// Sent through the service; false when it cannot be reached.
bool notifyThroughService(const QString& title, const QString& body) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !serviceAvailable(bus))
        return false;
    QDBusMessage capabilities =
        QDBusMessage::createMethodCall(Service, Path, Service, QStringLiteral("GetCapabilities"));
    const QDBusReply<QStringList> offered = bus.call(capabilities, QDBus::Block, AnswerTimeoutMilliseconds);
    if (!offered.isValid())
        return false;
    // A service that reads markup would take "<" and "&" in a path for it.
    const QString text = offered.value().contains(QStringLiteral("body-markup")) ? body.toHtmlEscaped() : body;
    QDBusMessage notify = QDBusMessage::createMethodCall(Service, Path, Service, QStringLiteral("Notify"));
    notify << QStringLiteral("Swivelton") << 0u << QStringLiteral("dialog-warning") << title << text << QStringList()
           << QVariantMap{{QStringLiteral("urgency"), QVariant::fromValue<uchar>(1)}} << ShownMilliseconds;
    // Waited for, so that a program that quits right after the walk still delivers it.
    return bus.call(notify, QDBus::Block, AnswerTimeoutMilliseconds).type() == QDBusMessage::ReplyMessage;
}

} // namespace

void showDesktopNotification(QSystemTrayIcon* tray, const QString& title, const QString& body) {
    if (notifyThroughService(title, body))
        return;
    if (tray && tray->isVisible() && QSystemTrayIcon::supportsMessages())
        tray->showMessage(title, body, QSystemTrayIcon::Warning, ShownMilliseconds);
}

} // namespace swivelton
