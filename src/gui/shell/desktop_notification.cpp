#include "gui/shell/desktop_notification.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusReply>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QVariantMap>

namespace swivelton {

namespace {

const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString Path = QStringLiteral("/org/freedesktop/Notifications");
// Long enough to read a few lines; the service may keep it longer.
constexpr int ShownMilliseconds = 15000;

bool serviceAvailable(const QDBusConnection& bus) {
    const QDBusConnectionInterface* busInterface = bus.interface();
    if (!busInterface)
        return false;
    if (busInterface->isServiceRegistered(Service))
        return true;
    const QDBusReply<QStringList> activatable = busInterface->activatableServiceNames();
    return activatable.isValid() && activatable.value().contains(Service);
}

void showOnTray(QSystemTrayIcon* tray, const QString& title, const QString& body) {
    if (tray && tray->isVisible() && QSystemTrayIcon::supportsMessages())
        tray->showMessage(title, body, QSystemTrayIcon::Warning, ShownMilliseconds);
}

// Sent without waiting for the service's answer: a service that never answers holds nothing up. The bus itself
// answers in order, so once it has answered a call sent after, it holds the notification even if the program ends
// right away.
void sendNotify(QDBusConnection bus, const QString& title, const QString& body) {
    QDBusMessage notify = QDBusMessage::createMethodCall(Service, Path, Service, QStringLiteral("Notify"));
    notify << QStringLiteral("Swivelton") << 0u << QStringLiteral("dialog-warning") << title << body << QStringList()
           << QVariantMap{{QStringLiteral("urgency"), QVariant::fromValue<uchar>(1)}} << ShownMilliseconds;
    bus.send(notify);
    bus.call(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                            QStringLiteral("/org/freedesktop/DBus"),
                                            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId")));
}

} // namespace

void showDesktopNotification(QSystemTrayIcon* tray, const QString& title, const QString& body) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !serviceAvailable(bus)) {
        showOnTray(tray, title, body);
        return;
    }
    // Text that markup would not misread goes out at once, so that a program that quits right after still sends
    // it; otherwise the service's capabilities decide the text, and the caller goes on meanwhile.
    if (body.toHtmlEscaped() == body) {
        sendNotify(bus, title, body);
        return;
    }
    auto* answer = new QDBusPendingCallWatcher(
        bus.asyncCall(QDBusMessage::createMethodCall(Service, Path, Service, QStringLiteral("GetCapabilities"))));
    QObject::connect(
        answer, &QDBusPendingCallWatcher::finished, [answer, bus, tray = QPointer<QSystemTrayIcon>(tray), title, body] {
            answer->deleteLater();
            const QDBusPendingReply<QStringList> offered = *answer;
            if (offered.isError()) {
                showOnTray(tray, title, body);
                return;
            }
            // A service that reads markup would take "<" and "&" in a path for it.
            sendNotify(bus, title,
                       offered.value().contains(QStringLiteral("body-markup")) ? body.toHtmlEscaped() : body);
        });
}

} // namespace swivelton
