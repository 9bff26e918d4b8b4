#include "gui/shell/instance_model.h"

#include "config/config_document.h"
#include "config/entry_line.h"
#include "config/entry_options.h"
#include "gui/common/walk_gate.h"

#include <QTimer>

#include <algorithm>

namespace swivelton {

namespace {

bool anyChecked(const CheckList& list) {
    return std::any_of(list.items().begin(), list.items().end(), [](const CheckItem& item) { return item.checked; });
}

// Checked Terminate lines whose programs On starts again or lets go on give On work even without a Run line.
bool anyStartedAgain(const CheckList& terminateList) {
    return std::any_of(terminateList.items().begin(), terminateList.items().end(), [](const CheckItem& item) {
        return item.checked &&
               (lineHasOption(item.line, OptionTag::Restore) || lineHasOption(item.line, OptionTag::Freeze));
    });
}

bool onHasWork(const ToggleConfig& config) {
    return anyChecked(config.runList) || anyStartedAgain(config.terminateList);
}

} // namespace

InstanceModel::InstanceModel(ConfigDocument& document, WalkGate& walks, ListWalks& listWalks, InstanceShell& shell,
                             QObject* parent)
    : QObject(parent), m_document(document), m_walks(walks), m_listWalks(listWalks), m_shell(shell) {
    connect(&m_walks, &WalkGate::busyChanged, this, &InstanceModel::announceWalking);
}

bool InstanceModel::walking() const {
    return m_requested || m_walks.busy();
}

// Activations during a walk come from a user who waits for it; they make one more at most, as a double-click
// would, rather than a toggle each.
void InstanceModel::activate() {
    if (m_walks.busy()) {
        if (m_activationQueued)
            return;
        m_activationQueued = true;
    }
    enqueue(0, [this] {
        m_activationQueued = false;
        doActivate();
    });
}

void InstanceModel::toggle() {
    enqueue(0, [this] { doToggle(); });
}

void InstanceModel::runNow() {
    enqueue(0, [this] {
        doRunNow();
        finishWalk();
    });
}

void InstanceModel::terminateNow() {
    enqueue(0, [this] {
        doTerminateNow();
        finishWalk();
    });
}

void InstanceModel::startClosedProgramsAgain() {
    enqueue(0, [this] {
        m_walked = true;
        m_listWalks.startClosedProgramsAgain();
        m_walkStopped = m_listWalks.walkStopped();
        finishWalk();
    });
}

void InstanceModel::enqueue(std::uint32_t walk, const std::function<void()>& body) {
    m_walks.run([this, walk, body] {
        m_walk = walk != 0 ? walk : ++m_lastWalk;
        body();
    });
}

void InstanceModel::setState(ToggleState state) {
    m_state = state;
    emit stateChanged(state);
}

void InstanceModel::quit() {
    if (m_shell.confirmQuit())
        m_shell.endProgram();
}

std::optional<std::uint32_t> InstanceModel::requestWalk(WalkRequest request, Hold hold) {
    if (walking())
        return std::nullopt;
    m_requested = Requested{request, hold, ++m_lastWalk};
    announceWalking();
    QTimer::singleShot(0, this, &InstanceModel::startRequested);
    return m_requested->walk;
}

// The gate takes the walk at once (or queues it behind one that began meanwhile), so walking() holds throughout.
void InstanceModel::startRequested() {
    if (!m_requested)
        return;
    const Requested requested = *m_requested;
    m_requested.reset();
    switch (requested.request) {
    case WalkRequest::On:
        enqueue(requested.walk, [this, requested] {
            doRunNow(requested.hold);
            finishWalk();
        });
        break;
    case WalkRequest::Off:
        enqueue(requested.walk, [this, requested] {
            doTerminateNow(requested.hold);
            finishWalk();
        });
        break;
    case WalkRequest::Toggle:
        enqueue(requested.walk, [this] { doToggle(); });
        break;
    }
}

void InstanceModel::stopWalk() {
    if (m_walks.busy()) {
        m_listWalks.stopWalk();
    } else if (m_requested) {
        m_walk = m_requested->walk;
        m_requested.reset();
        m_walked = false;
        finishWalk();
        announceWalking();
    }
}

void InstanceModel::requestQuit() {
    m_quitRequested = true;
    QTimer::singleShot(0, this, &InstanceModel::quitWhenIdle);
}

// Shutdown waits for the walk as a click on the tray menu does; the end of the walk calls again.
void InstanceModel::quitWhenIdle() {
    if (!m_quitRequested || walking())
        return;
    m_quitRequested = false;
    quit();
}

void InstanceModel::announceWalking() {
    const bool now = walking();
    if (now == m_walkingAnnounced)
        return;
    m_walkingAnnounced = now;
    emit walkingChanged(now);
    if (!now && m_quitRequested)
        QTimer::singleShot(0, this, &InstanceModel::quitWhenIdle);
}

void InstanceModel::doActivate() {
    switch (m_document.config().doubleClickAction) {
    case DoubleClickAction::Toggle:
        doToggle();
        break;
    case DoubleClickAction::Browse:
        m_shell.openBrowseKill();
        break;
    default:
        m_shell.showOptions();
        break;
    }
}

void InstanceModel::doToggle() {
    const ToggleConfig& config = m_document.config();
    if (!anyChecked(config.runList) && !anyChecked(config.terminateList)) {
        m_walked = false;
        m_shell.tellNothingChecked();
        finishWalk();
        return;
    }
    if (m_state == ToggleState::On)
        doTerminateNow();
    else
        doRunNow();
    finishWalk();
    // A stopped walk activated nothing: the program stays.
    if (m_walkStopped)
        return;
    if (config.quitAfterActivating && !m_startedFromLastFile)
        quit();
}

void InstanceModel::doTerminateNow(Hold hold) {
    const ToggleConfig& config = m_document.config();
    walkTo(ToggleState::Off, !config.terminateList.empty(), onHasWork(config), hold,
           &ListWalks::terminateCheckedProcesses,
           tr("There are no processes listed for termination.  If you wanted to browse a list of running processes, "
              "use the BrowseKill option."));
}

void InstanceModel::doRunNow(Hold hold) {
    const ToggleConfig& config = m_document.config();
    walkTo(ToggleState::On, !config.runList.empty() || anyStartedAgain(config.terminateList),
           anyChecked(config.terminateList), hold, &ListWalks::runCheckedPrograms,
           tr("There are no programs listed to run."));
}

// The state switches as the walk starts. A walk stopped early goes back to the state before it; one whose other
// side has nothing to do comes round to the other state again, since the next toggle could do nothing, unless the
// caller holds the state.
void InstanceModel::walkTo(ToggleState target, bool listed, bool otherHasWork, Hold hold, void (ListWalks::*walk)(),
                           const QString& nothingListed) {
    m_walkStopped = false;
    m_walked = false;
    if (!listed) {
        if (hold == Hold::Caller)
            setState(target);
        else
            m_shell.tellAttention(nothingListed);
        return;
    }
    const ToggleState before = m_state;
    setState(target);
    m_walked = true;
    (m_listWalks.*walk)();
    m_walkStopped = m_listWalks.walkStopped();
    if (m_walkStopped)
        setState(before);
    else if (!otherHasWork && hold == Hold::None)
        setState(target == ToggleState::On ? ToggleState::Off : ToggleState::On);
}

void InstanceModel::finishWalk() {
    emit walkFinished(m_state, m_walked && !m_walkStopped && !m_listWalks.linesFailed(),
                      m_walked ? m_listWalks.failedPrograms() : QStringList(), m_walk);
}

} // namespace swivelton
