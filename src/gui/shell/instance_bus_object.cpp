#include "gui/shell/instance_bus_object.h"

#include "config/config_document.h"
#include "control/instance_bus_name.h"
#include "gui/shell/instance_model.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>

#include <optional>

namespace swivelton {

namespace {

const QString PropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

constexpr const char* InterfaceXml = R"(<interface name="org.swivelton.Swivelton1">
  <method name="On">
    <arg name="walk" type="u" direction="out"/>
  </method>
  <method name="Off">
    <arg name="walk" type="u" direction="out"/>
  </method>
  <method name="Toggle">
    <arg name="walk" type="u" direction="out"/>
  </method>
  <method name="Stop"/>
  <method name="Quit"/>
  <method name="ShowOptions"/>
  <property name="State" type="s" access="read"/>
  <property name="Walking" type="b" access="read"/>
  <property name="ConfigurationFile" type="s" access="read"/>
  <property name="ConfigurationFileBytes" type="ay" access="read"/>
  <signal name="WalkFinished">
    <arg name="state" type="s"/>
    <arg name="completed" type="b"/>
    <arg name="failedPrograms" type="as"/>
    <arg name="walk" type="u"/>
  </signal>
</interface>
)";

std::optional<InstanceModel::WalkRequest> walkRequestOf(const QString& method) {
    if (method == QLatin1String("On"))
        return InstanceModel::WalkRequest::On;
    if (method == QLatin1String("Off"))
        return InstanceModel::WalkRequest::Off;
    if (method == QLatin1String("Toggle"))
        return InstanceModel::WalkRequest::Toggle;
    return std::nullopt;
}

QString stateName(ToggleState state) {
    return state == ToggleState::On ? QStringLiteral("on") : QStringLiteral("off");
}

} // namespace

InstanceBusObject::InstanceBusObject(InstanceModel& model, ConfigDocument& document, InstanceShell& shell,
                                     QObject* parent)
    : QDBusVirtualObject(parent), m_model(model), m_document(document), m_shell(shell) {}

// What was sent last (WalkFinished before a quit after activating) reaches the bus before the program ends: the bus
// answers in order.
InstanceBusObject::~InstanceBusObject() {
    if (!m_published)
        return;
    QDBusConnection::sessionBus().call(
        QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                       QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId")));
}

void InstanceBusObject::publish() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.registerVirtualObject(QLatin1String(InstanceBus::ObjectPath), this))
        return;
    m_published = true;
    m_announced = properties();
    bus.interface()->registerService(QLatin1String(InstanceBus::GeneralName), QDBusConnectionInterface::QueueService,
                                     QDBusConnectionInterface::DontAllowReplacement);
    followFile();
    m_document.observe([this](DocumentChange change) {
        if (change == DocumentChange::FileName || change == DocumentChange::Replaced)
            followFile();
    });
    connect(&m_model, &InstanceModel::stateChanged, this,
            [this](ToggleState state) { announce(QStringLiteral("State"), stateName(state)); });
    connect(&m_model, &InstanceModel::walkingChanged, this,
            [this](bool walking) { announce(QStringLiteral("Walking"), walking); });
    connect(&m_model, &InstanceModel::walkFinished, this, &InstanceBusObject::sendWalkFinished);
}

QString InstanceBusObject::introspect(const QString&) const {
    return QString::fromLatin1(InterfaceXml);
}

bool InstanceBusObject::handleMessage(const QDBusMessage& message, const QDBusConnection& connection) {
    if (message.type() != QDBusMessage::MethodCallMessage)
        return false;
    if (message.interface() == PropertiesInterface) {
        connection.send(answerProperties(message));
        return true;
    }
    // A call may leave the interface out.
    if (!message.interface().isEmpty() && message.interface() != QLatin1String(InstanceBus::Interface))
        return false;
    connection.send(answerMethod(message));
    return true;
}

// The walks start from the event loop: the caller's answer never waits for one. Its answer carries the walk's
// number, which the walk's WalkFinished carries too.
QDBusMessage InstanceBusObject::answerMethod(const QDBusMessage& message) {
    const QString method = message.member();
    // None of the methods takes an argument: a call that brings one means something else than it would do.
    if (!message.signature().isEmpty())
        return message.createErrorReply(
            QDBusError::InvalidArgs,
            QStringLiteral("%1 takes no arguments, not \"%2\"").arg(method, message.signature()));
    if (const std::optional<InstanceModel::WalkRequest> walk = walkRequestOf(method)) {
        const std::optional<std::uint32_t> accepted = m_model.requestWalk(*walk);
        if (!accepted)
            return message.createErrorReply(QLatin1String(InstanceBus::BusyError),
                                            QStringLiteral("A walk is running; nothing else happens until it ends"));
        return message.createReply(QVariant::fromValue(static_cast<uint>(*accepted)));
    } else if (method == QLatin1String("Stop")) {
        m_model.stopWalk();
    } else if (method == QLatin1String("Quit")) {
        m_model.requestQuit();
    } else if (method == QLatin1String("ShowOptions")) {
        m_shell.showOptions();
    } else {
        return message.createErrorReply(QDBusError::UnknownMethod, QStringLiteral("No method ") + method);
    }
    return message.createReply();
}

QDBusMessage InstanceBusObject::answerProperties(const QDBusMessage& message) const {
    const QList<QVariant> arguments = message.arguments();
    const QString interface = arguments.value(0).toString();
    const QString name = arguments.value(1).toString();
    const QVariantMap values = properties();
    if (!interface.isEmpty() && interface != QLatin1String(InstanceBus::Interface))
        return message.createErrorReply(QDBusError::UnknownInterface, interface);
    if (message.member() == QLatin1String("GetAll"))
        return message.createReply(values);
    if (message.member() == QLatin1String("Set"))
        return message.createErrorReply(QDBusError::PropertyReadOnly, name);
    if (message.member() != QLatin1String("Get"))
        return message.createErrorReply(QDBusError::UnknownMethod, message.member());
    if (!values.contains(name))
        return message.createErrorReply(QDBusError::UnknownProperty, name);
    return message.createReply(QVariant::fromValue(QDBusVariant(values.value(name))));
}

QVariantMap InstanceBusObject::properties() const {
    return {{QStringLiteral("State"), stateName(m_model.state())},
            {QStringLiteral("Walking"), m_model.walking()},
            {QStringLiteral("ConfigurationFile"), m_file},
            {QStringLiteral("ConfigurationFileBytes"), m_fileBytes}};
}

void InstanceBusObject::announce(const QString& property, const QVariant& value) {
    // The model tells a state that is set again as well.
    if (m_announced.value(property) == value)
        return;
    m_announced.insert(property, value);
    QDBusMessage changed = QDBusMessage::createSignal(QLatin1String(InstanceBus::ObjectPath), PropertiesInterface,
                                                      QStringLiteral("PropertiesChanged"));
    changed << QString::fromLatin1(InstanceBus::Interface) << QVariantMap{{property, value}} << QStringList();
    QDBusConnection::sessionBus().send(changed);
}

// The file's name goes with the file: another file opened or saved under another name takes its own, and a
// second instance of the same file waits in the queue for it.
void InstanceBusObject::followFile() {
    const std::string& current = m_document.currentFile();
    const std::string canonical = current.empty() ? std::string() : canonicalConfigurationPath(current);
    // The path's bytes as they are, ending in a NUL as GLib's byte strings do; none without a file.
    const QByteArray bytes =
        canonical.empty() ? QByteArray() : QByteArray(canonical.c_str(), static_cast<qsizetype>(canonical.size() + 1));
    if (bytes == m_fileBytes)
        return;
    m_fileBytes = bytes;
    // A path that is not UTF-8 shows its other bytes as U+FFFD here: text for people, the bytes for programs.
    const QString file = QString::fromStdString(canonical);
    QDBusConnectionInterface* names = QDBusConnection::sessionBus().interface();
    if (!m_fileName.isEmpty())
        names->unregisterService(m_fileName);
    m_file = file;
    m_fileName = canonical.empty() ? QString() : QString::fromStdString(instanceBusName(canonical));
    if (!m_fileName.isEmpty())
        names->registerService(m_fileName, QDBusConnectionInterface::QueueService,
                               QDBusConnectionInterface::DontAllowReplacement);
    announce(QStringLiteral("ConfigurationFile"), m_file);
    announce(QStringLiteral("ConfigurationFileBytes"), m_fileBytes);
}

// The walk's number comes last, so that listeners that read the first three arguments go on working.
void InstanceBusObject::sendWalkFinished(ToggleState state, bool completed, const QStringList& failedPrograms,
                                         std::uint32_t walk) {
    QDBusMessage finished = QDBusMessage::createSignal(
        QLatin1String(InstanceBus::ObjectPath), QLatin1String(InstanceBus::Interface), QStringLiteral("WalkFinished"));
    finished << stateName(state) << completed << failedPrograms << static_cast<uint>(walk);
    QDBusConnection::sessionBus().send(finished);
}

} // namespace swivelton
