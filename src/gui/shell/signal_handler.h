#pragma once

#include <QObject>

class QSocketNotifier;

namespace swivelton {

// Turns a termination signal (see TerminationSignals) into terminationRequested() on the user-interface thread, so
// that the program ends in order through the event loop.
class SignalHandler : public QObject {
    Q_OBJECT
public:
    explicit SignalHandler(QObject* parent = nullptr);

signals:
    void terminationRequested();

private:
    QSocketNotifier* m_notifier;
};

} // namespace swivelton
