#pragma once

#include <QList>
#include <QObject>

#include <functional>

namespace swivelton {

// Walks never nest: a walk asked for while one runs (a click that a modal error box let through, say) runs after
// it, from the event loop, in the order asked.
class WalkGate : public QObject {
    Q_OBJECT
public:
    void run(std::function<void()> walk);
    bool busy() const { return m_busy; }

signals:
    // A walk began or ended; those queued meanwhile each begin and end again.
    void busyChanged(bool busy);

private:
    void runQueued();

    bool m_busy = false;
    QList<std::function<void()>> m_queued;
};

} // namespace swivelton
