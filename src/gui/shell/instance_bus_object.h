#pragma once

#include "gui/common/toggle_state.h"

#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QStringList>

#include <cstdint>

namespace swivelton {

class ConfigDocument;
class InstanceModel;
class InstanceShell;

// The running instance on the session bus, for shortcuts, scripts and launchers: the object
// /org/swivelton/Swivelton with the interface org.swivelton.Swivelton1 (On, Off, Toggle, Stop, Quit, ShowOptions;
// State, Walking, ConfigurationFile, ConfigurationFileBytes; WalkFinished), and the names it is found by. Each method
// calls the instance model's command, as the tray does. The session bus lets only its own user connect, so every caller
// is the user.
class InstanceBusObject : public QDBusVirtualObject {
    Q_OBJECT
public:
    InstanceBusObject(InstanceModel& model, ConfigDocument& document, InstanceShell& shell, QObject* parent = nullptr);
    ~InstanceBusObject() override;

    // Exports the object and takes the instance's names; without a session bus there is nothing to do.
    void publish();

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    QDBusMessage answerMethod(const QDBusMessage& message);
    QDBusMessage answerProperties(const QDBusMessage& message) const;
    QVariantMap properties() const;
    void announce(const QString& property, const QVariant& value);
    void followFile();
    void sendWalkFinished(ToggleState state, bool completed, const QStringList& failedPrograms, std::uint32_t walk);

    InstanceModel& m_model;
    ConfigDocument& m_document;
    InstanceShell& m_shell;
    bool m_published = false;
    // The configuration file's canonical path and the name that goes with it; empty when there is no file.
    QString m_file;
    QByteArray m_fileBytes;
    QString m_fileName;
    // The properties as last announced.
    QVariantMap m_announced;
};

} // namespace swivelton
