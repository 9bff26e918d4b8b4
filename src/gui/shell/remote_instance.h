#pragma once

#include "config/result.h"

#include <QObject>
#include <QStringList>
#include <QVariant>

class QDBusMessage;

namespace swivelton {

// A running instance as the command line reaches it over the session bus. It is addressed by the unique name of
// the connection that owned the name asked for, so every answer comes from that one instance.
class RemoteInstance : public QObject {
    Q_OBJECT
public:
    // The instance that owns busName now; found() is false when none does or there is no session bus.
    explicit RemoteInstance(const QString& busName);

    bool found() const { return !m_owner.isEmpty(); }

    // Asks for a walk ("On", "Off", "Toggle"); false when the instance refused it because a walk runs.
    Result<bool> startWalk(const QString& method);
    // "Stop", "Quit".
    Result<> call(const QString& method);
    Result<QVariant> property(const QString& name);

    // The next WalkFinished the instance sends is kept from now on: call this before asking for the walk.
    void listenForWalkEnd();
    struct WalkEnd {
        enum class How { Finished, InstanceEnded, Signalled };
        How how = How::Finished;
        bool completed = false;
        QStringList failedPrograms;
        // A termination signal came meanwhile and the walk was told to stop.
        bool stoppedBySignal = false;
    };
    // Runs the event loop until the walk listened for ends or the instance ends. A termination signal stops the walk
    // when stopOnSignal (the walk is ours to stop) and the wait goes on to its end; else the wait ends at once.
    WalkEnd waitForWalkEnd(bool stopOnSignal);

signals:
    void walkFinished();

private slots:
    void onWalkFinished(const QString& state, bool completed, const QStringList& failedPrograms);

private:
    QDBusMessage callOwner(const QString& interface, const QString& method, const QVariantList& arguments) const;

    QString m_owner;
    bool m_listening = false;
    // What the WalkFinished heard since listenForWalkEnd() said.
    bool m_finished = false;
    bool m_completed = false;
    QStringList m_failedPrograms;
};

} // namespace swivelton
