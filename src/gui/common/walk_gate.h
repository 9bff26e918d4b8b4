#pragma once

#include <QList>

#include <functional>

namespace swivelton {

// Walks never nest: a walk asked for while one runs (a click that a modal error box let through, say) runs after
// it, from the event loop, in the order asked.
class WalkGate {
public:
    void run(std::function<void()> walk);
    bool busy() const { return m_busy; }

private:
    void runQueued();

    bool m_busy = false;
    QList<std::function<void()>> m_queued;
};

} // namespace swivelton
