#include "app/during_command.h"

#include "control/instance_bus_name.h"
#include "control/remote_instance.h"
#include "control/termination_signals.h"
#include "gui/shell/local_walks.h"
#include "platform/linux/foreground_run.h"

#include <iostream>
#include <optional>

namespace swivelton {

namespace {

// What a shell reports for a command it could not run.
constexpr int CannotRun = 127;

// The walk through the instance of file when there is one: a walk of someone else's that runs is waited for and
// ours asked for again. False when there is no instance (any more) to walk.
bool walkThroughInstance(const std::string& file, ToggleState target) {
    const char* method = target == ToggleState::On ? "On" : "Off";
    RemoteInstance instance(instanceBusName(file));
    while (instance.found()) {
        instance.listenForWalkEnd();
        const Result<std::optional<std::uint32_t>> started = instance.startWalk(method);
        if (!started.ok())
            return false;
        // Ours: waited for by its number. Someone else's: whichever walk ends next.
        const bool ours = started.value().has_value();
        const RemoteInstance::WalkEnd end = instance.waitForWalkEnd(ours, started.value().value_or(0));
        if (ours || end.how == RemoteInstance::WalkEnd::How::Signalled)
            return true;
        if (end.how == RemoteInstance::WalkEnd::How::InstanceEnded)
            return false;
    }
    return false;
}

void walk(const std::string& file, ToggleState target, LocalWalks& here) {
    if (!walkThroughInstance(file, target))
        here.walk(file, target);
}

} // namespace

int runDuring(const std::string& file, const std::vector<std::string>& program, Platform& platform, char* programName) {
    LocalWalks here(platform, programName);
    walk(file, ToggleState::Off, here);
    // Asked to end before the program started: it never does.
    if (TerminationSignals::pending())
        return 128 + TerminationSignals::last();

    const Result<int> status = runInForeground(program, [](pid_t child) { TerminationSignals::forwardTo(child); });
    TerminationSignals::forwardTo(0);
    if (!status.ok())
        std::cerr << "swivelton: " << status.error() << '\n';

    walk(file, ToggleState::On, here);
    return status.ok() ? status.value() : CannotRun;
}

} // namespace swivelton
