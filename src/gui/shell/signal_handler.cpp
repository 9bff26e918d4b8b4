/*
 * Watches the TerminationSignals descriptor from the event loop, empties it when it becomes
 * readable and emits one terminationRequested() for all that had gathered there.
 */
#include "gui/shell/signal_handler.h"

#include "control/termination_signals.h"

#include <QSocketNotifier>

#include <unistd.h>

namespace swivelton {

SignalHandler::SignalHandler(QObject* parent)
    : QObject(parent), m_notifier(new QSocketNotifier(TerminationSignals::notifier(), QSocketNotifier::Read, this)) {
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        char buffer[16];
        // Unread bytes would keep the descriptor readable and set the notifier off again.
        while (::read(TerminationSignals::notifier(), buffer, sizeof buffer) > 0) {
        }
        emit terminationRequested();
    });
}

} // namespace swivelton
