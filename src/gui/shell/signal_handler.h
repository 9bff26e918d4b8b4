#pragma once

#include <QObject>

#include <sys/types.h>

class QSocketNotifier;

namespace swivelton {

// SIGTERM, SIGINT and SIGHUP end the program in order through the event loop: the handler only writes to a
// pipe, and the notifier turns that into terminationRequested() on the user-interface thread.
class SignalHandler : public QObject {
    Q_OBJECT
public:
    // Call first thing in main(), so that a signal that arrives while the program starts up is kept until the
    // event loop reads it.
    static void install();

    explicit SignalHandler(QObject* parent = nullptr);

    // Whether a termination signal has arrived; walks poll this to stop at once.
    static bool terminationPending();
    // The number of the last termination signal that arrived; 0 when none did.
    static int lastSignal();

    // While child is not 0, a termination signal that another process sent here goes on to the child and asks
    // nothing of this program; one that the terminal sent to the whole process group has reached the child itself.
    static void forwardTo(pid_t child);

signals:
    void terminationRequested();

private:
    QSocketNotifier* m_notifier;
};

} // namespace swivelton
