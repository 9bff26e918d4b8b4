/*
 * Resolves a bus name to the connection behind it once, at construction, and then sends blocking
 * method calls to that connection. Walk results arrive separately, as a signal whose contents are
 * kept in members. A caller goes through found(), listenForWalkEnd(), startWalk() and
 * waitForWalkEnd() in that order; the wait runs a local event loop and then reads the kept result.
 */
#include "gui/shell/remote_instance.h"

#include "gui/shell/instance_bus_name.h"
#include "gui/shell/signal_handler.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QEventLoop>
#include <QTimer>

namespace swivelton {

namespace {

// How often a wait looks for a termination signal.
constexpr int SignalPollMilliseconds = 50;

} // namespace

RemoteInstance::RemoteInstance(const QString& busName) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    const QDBusReply<QString> owner = bus.interface()->serviceOwner(busName);
    if (owner.isValid())
        m_owner = owner.value();
}

QDBusMessage RemoteInstance::callOwner(const QString& interface, const QString& method,
                                       const QVariantList& arguments) const {
    QDBusMessage message = QDBusMessage::createMethodCall(m_owner, InstanceBus::ObjectPath, interface, method);
    message.setArguments(arguments);
    // Blocks until a reply, an error or the bus timeout. A failure comes back as a message of type
    // ErrorMessage, which the callers test for.
    return QDBusConnection::sessionBus().call(message);
}

Result<bool> RemoteInstance::startWalk(const QString& method) {
    const QDBusMessage reply = callOwner(InstanceBus::Interface, method, {});
    if (reply.type() != QDBusMessage::ErrorMessage)
        return true;
    // A busy instance is an ordinary answer, told apart by its error name; other failures become
    // an Error with the reply's text.
    if (reply.errorName() == InstanceBus::BusyError)
        return false;
    return Error{reply.errorMessage().toStdString()};
}

Result<> RemoteInstance::call(const QString& method) {
    const QDBusMessage reply = callOwner(InstanceBus::Interface, method, {});
    if (reply.type() == QDBusMessage::ErrorMessage)
        return Error{reply.errorMessage().toStdString()};
    return {};
}

Result<QVariant> RemoteInstance::property(const QString& name) {
    const QDBusMessage reply = callOwner(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                                         {InstanceBus::Interface, name});
    if (reply.type() == QDBusMessage::ErrorMessage)
        return Error{reply.errorMessage().toStdString()};
    // The value travels inside a D-Bus variant and has to be unwrapped. A reply without arguments
    // gives an invalid QVariant here, since value(0) does not read past the end.
    return reply.arguments().value(0).value<QDBusVariant>().variant();
}

void RemoteInstance::listenForWalkEnd() {
    // A result left from an earlier walk would end the next wait at once.
    m_finished = false;
    if (m_listening)
        return;
    // A second connection would run the slot twice for each signal. A failed attempt leaves
    // m_listening false, so the next call tries again. The slot is looked up from this text at run
    // time: its parameter types must change together with onWalkFinished().
    m_listening = QDBusConnection::sessionBus().connect(m_owner, InstanceBus::ObjectPath, InstanceBus::Interface,
                                                        QStringLiteral("WalkFinished"), this,
                                                        SLOT(onWalkFinished(QString, bool, QStringList)));
}

void RemoteInstance::onWalkFinished(const QString&, bool completed, const QStringList& failedPrograms) {
    // Stored before the emit, so that a result arriving before waitForWalkEnd() has connected is
    // still found there.
    m_finished = true;
    m_completed = completed;
    m_failedPrograms = failedPrograms;
    emit walkFinished();
}

RemoteInstance::WalkEnd RemoteInstance::waitForWalkEnd(bool stopOnSignal) {
    WalkEnd end;
    QEventLoop loop;
    QDBusConnection bus = QDBusConnection::sessionBus();
    QDBusServiceWatcher watcher(m_owner, bus, QDBusServiceWatcher::WatchForUnregistration);
    const auto instanceEnded = [&] {
        end.how = WalkEnd::How::InstanceEnded;
        loop.exit();
    };
    // The loop is the context of these connections, so they end with it on return. The lambdas
    // refer to local variables, and repeated waits leave no handlers behind on this object.
    connect(&watcher, &QDBusServiceWatcher::serviceUnregistered, &loop, instanceEnded);
    connect(this, &RemoteInstance::walkFinished, &loop, [&loop] { loop.exit(); });
    QTimer poll;
    connect(&poll, &QTimer::timeout, &loop, [&] {
        // Once Stop has been sent, later ticks do nothing, so it goes out only once per wait.
        if (!SignalHandler::terminationPending() || end.stoppedBySignal)
            return;
        if (!stopOnSignal) {
            end.how = WalkEnd::How::Signalled;
            loop.exit();
            return;
        }
        end.stoppedBySignal = true;
        // The reply is dropped: the wait ends through WalkFinished or the loss of the owner, not
        // through this answer.
        static_cast<void>(call(QStringLiteral("Stop")));
    });
    poll.start(SignalPollMilliseconds);
    // The answer may have come already, or the instance may have ended before the watcher looked.
    QTimer::singleShot(0, &loop, [&] {
        // This runs from inside exec(), because an exit() before exec() has no effect. A failed
        // query yields false and counts as an ended instance.
        if (m_finished)
            loop.exit();
        else if (!bus.interface()->isServiceRegistered(m_owner).value())
            instanceEnded();
    });
    loop.exec();
    // A received result outweighs the other reasons: if the instance sends WalkFinished and leaves
    // the bus before the loop returns, the answer is still Finished.
    if (m_finished) {
        end.how = WalkEnd::How::Finished;
        end.completed = m_completed;
        end.failedPrograms = m_failedPrograms;
    }
    m_finished = false;
    return end;
}

} // namespace swivelton
