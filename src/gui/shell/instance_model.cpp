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
    m_walks.run([this] {
        m_activationQueued = false;
        doActivate();
    });
}

void InstanceModel::toggle() {
    m_walks.run([this] { doToggle(); });
}

void InstanceModel::runNow() {
    m_walks.run([this] {
        doRunNow();
        finishWalk();
    });
}

void InstanceModel::terminateNow() {
    m_walks.run([this] {
        doTerminateNow();
        finishWalk();
    });
}

void InstanceModel::startClosedProgramsAgain() {
    m_walks.run([this] {
        m_walked = true;
        m_listWalks.startClosedProgramsAgain();
        m_walkStopped = m_listWalks.walkStopped();
        finishWalk();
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

bool InstanceModel::requestWalk(WalkRequest request) {
    if (walking())
        return false;
    m_requested = request;
    announceWalking();
    QTimer::singleShot(0, this, &InstanceModel::startRequested);
    return true;
}

// The gate takes the walk at once (or queues it behind one that began meanwhile), so walking() holds throughout.
void InstanceModel::startRequested() {
    if (!m_requested)
        return;
    const WalkRequest request = *m_requested;
    m_requested.reset();
    switch (request) {
    case WalkRequest::On:
        runNow();
        break;
    case WalkRequest::Off:
        terminateNow();
        break;
    case WalkRequest::Toggle:
        toggle();
        break;
    }
}

void InstanceModel::stopWalk() {
    if (m_walks.busy()) {
        m_listWalks.stopWalk();
    } else if (m_requested) {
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

void InstanceModel::doTerminateNow() {
    const ToggleConfig& config = m_document.config();
    walkTo(ToggleState::Off, !config.terminateList.empty(), onHasWork(config), &ListWalks::terminateCheckedProcesses,
           tr("There are no processes listed for termination.  If you wanted to browse a list of running processes, "
              "use the BrowseKill option."));
}

void InstanceModel::doRunNow() {
    const ToggleConfig& config = m_document.config();
    walkTo(ToggleState::On, !config.runList.empty() || anyStartedAgain(config.terminateList),
           anyChecked(config.terminateList), &ListWalks::runCheckedPrograms,
           tr("There are no programs listed to run."));
}

// The state switches as the walk starts. A walk stopped early goes back to the state before it; one whose other
// side has nothing to do comes round to the other state again, since the next toggle could do nothing.
void InstanceModel::walkTo(ToggleState target, bool listed, bool otherHasWork, void (ListWalks::*walk)(),
                           const QString& nothingListed) {
    m_walkStopped = false;
    m_walked = false;
    if (!listed) {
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
    else if (!otherHasWork)
        setState(target == ToggleState::On ? ToggleState::Off : ToggleState::On);
}

void InstanceModel::finishWalk() {
    emit walkFinished(m_state, m_walked && !m_walkStopped, m_walked ? m_listWalks.failedPrograms() : QStringList());
}

} // namespace swivelton
