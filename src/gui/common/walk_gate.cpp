/*
 * Runs a walk at once when idle and queues it when busy; each finished walk schedules the next
 * queued one through a zero timer.
 */
#include "gui/common/walk_gate.h"

#include <QTimer>

namespace swivelton {

void WalkGate::run(std::function<void()> walk) {
    if (m_busy) {
        m_queued << std::move(walk);
        return;
    }
    m_busy = true;
    emit busyChanged(true);
    walk();
    m_busy = false;
    emit busyChanged(false);
    if (!m_queued.isEmpty())
        QTimer::singleShot(0, this, [this] { runQueued(); });
}

void WalkGate::runQueued() {
    // Another walk may have begun before the timer fired; its own end schedules the queue again.
    if (!m_busy && !m_queued.isEmpty())
        run(m_queued.takeFirst());
}

} // namespace swivelton
