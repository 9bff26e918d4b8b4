#include "gui/shell/instance_model.h"

#include "config/config_document.h"
#include "gui/common/walk_gate.h"

#include <algorithm>

namespace swivelton {

namespace {

bool anyChecked(const CheckList& list) {
    return std::any_of(list.items().begin(), list.items().end(), [](const CheckItem& item) { return item.checked; });
}

} // namespace

InstanceModel::InstanceModel(ConfigDocument& document, WalkGate& walks, ListWalks& listWalks, InstanceShell& shell,
                             QObject* parent)
    : QObject(parent), m_document(document), m_walks(walks), m_listWalks(listWalks), m_shell(shell) {}

bool InstanceModel::walking() const {
    return m_walks.busy();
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
    m_walks.run([this] { doRunNow(); });
}

void InstanceModel::terminateNow() {
    m_walks.run([this] { doTerminateNow(); });
}

void InstanceModel::setState(ToggleState state) {
    m_state = state;
    emit stateChanged(state);
}

void InstanceModel::quit() {
    if (m_shell.confirmQuit())
        m_shell.endProgram();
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
        m_shell.tellNothingChecked();
        return;
    }
    if (m_state == ToggleState::On)
        doTerminateNow();
    else
        doRunNow();
    // A stopped walk activated nothing: the program stays.
    if (m_walkStopped)
        return;
    if (config.quitAfterActivating && !m_startedFromLastFile)
        quit();
}

void InstanceModel::doTerminateNow() {
    const ToggleConfig& config = m_document.config();
    walkTo(ToggleState::Off, config.terminateList, config.runList, &ListWalks::terminateCheckedProcesses,
           tr("There are no processes listed for termination.  If you wanted to browse a list of running processes, "
              "use the BrowseKill option."));
}

void InstanceModel::doRunNow() {
    const ToggleConfig& config = m_document.config();
    walkTo(ToggleState::On, config.runList, config.terminateList, &ListWalks::runCheckedPrograms,
           tr("There are no programs listed to run."));
}

// The state switches as the walk starts. A walk stopped early goes back to the state before it; one whose other
// list has nothing checked comes round to the other state again, since the next toggle could do nothing.
void InstanceModel::walkTo(ToggleState target, const CheckList& walked, const CheckList& other,
                           void (ListWalks::*walk)(), const QString& nothingListed) {
    m_walkStopped = false;
    if (walked.empty()) {
        m_shell.tellAttention(nothingListed);
        return;
    }
    const ToggleState before = m_state;
    setState(target);
    (m_listWalks.*walk)();
    m_walkStopped = m_listWalks.walkStopped();
    if (m_walkStopped)
        setState(before);
    else if (!anyChecked(other))
        setState(target == ToggleState::On ? ToggleState::Off : ToggleState::On);
}

} // namespace swivelton
