/*
 * Keeps one number in step with a property of a session bus service. An asynchronous Get fetches
 * it when watching starts, when the service gains an owner, and when a change is announced without
 * its value; otherwise the PropertiesChanged signal brings the value itself. Both ways end in
 * setCount(), which passes on real changes only, and losing the owner or ending the watch sets 0.
 */
#include "gui/shell/game_mode_watch.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>

namespace swivelton {

namespace {

const QString Service = QStringLiteral("com.feralinteractive.GameMode");
const QString Path = QStringLiteral("/com/feralinteractive/GameMode");
const QString Properties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString CountProperty = QStringLiteral("ClientCount");

} // namespace

GameModeWatch::GameModeWatch(QObject* parent) : QObject(parent) {}

void GameModeWatch::setWatching(bool watching) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    // m_owner is non-null exactly while watching, so repeating the present state does nothing and
    // never connects the signal twice. Without a session bus the request is dropped, not
    // remembered.
    if (watching == (m_owner != nullptr) || !bus.isConnected())
        return;
    if (!watching) {
        bus.disconnect(Service, Path, Properties, QStringLiteral("PropertiesChanged"), this,
                       SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
        delete m_owner;
        m_owner = nullptr;
        setCount(0);
        return;
    }
    m_owner = new QDBusServiceWatcher(Service, bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(m_owner, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& newOwner) {
                if (newOwner.isEmpty())
                    setCount(0);
                else
                    readCount();
            });
    // Matched on the service's name, so the bus hands over only what its owner sends.
    bus.connect(Service, Path, Properties, QStringLiteral("PropertiesChanged"), this,
                SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
    // The signal tells of changes only; clients registered before the watch began are found by
    // this read.
    readCount();
}

void GameModeWatch::readCount() {
    QDBusMessage get = QDBusMessage::createMethodCall(Service, Path, Properties, QStringLiteral("Get"));
    get << Service << CountProperty;
    auto* pending = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(get), this);
    // The reply may come after watching has ended; the m_owner test below then keeps it from
    // undoing the reset to 0.
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *call;
        // Not on the bus (or gone meanwhile): no client counts.
        if (m_owner)
            setCount(reply.isError() ? 0 : reply.value().variant().toInt());
    });
}

void GameModeWatch::propertiesChanged(const QString& interfaceName, const QVariantMap& changed,
                                      const QStringList& invalidated) {
    if (interfaceName != Service)
        return;
    if (const auto count = changed.constFind(CountProperty); count != changed.constEnd())
        setCount(count->toInt());
    else if (invalidated.contains(CountProperty))
        readCount();
}

void GameModeWatch::setCount(int count) {
    if (count == m_count)
        return;
    m_count = count;
    emit clientCountChanged(count);
}

} // namespace swivelton
