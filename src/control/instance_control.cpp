/*
 * Carries out a control command from the command line, as far as a running instance on the session
 * bus can do it. controlledFile() settles which configuration is meant; controlWithoutWidgets()
 * takes that answer, looks for the instance and hands the command to sendCommand(), which reads a
 * property, calls a method or starts a walk through sendWalk(). Results become exit codes.
 * Complaints go to standard error, so standard output holds just the answer to State.
 */
#include "control/instance_control.h"

#include "config/entry_line.h"
#include "control/instance_bus_name.h"
#include "control/remote_instance.h"
#include "control/termination_signals.h"

#include <iostream>

namespace swivelton {

namespace {

constexpr int NameWidth = 160;

const char* methodOf(ControlCommand command) {
    switch (command) {
    case ControlCommand::On:
        return "On";
    case ControlCommand::Off:
        return "Off";
    case ControlCommand::Stop:
        return "Stop";
    case ControlCommand::Quit:
        return "Quit";
    case ControlCommand::Toggle:
    default:
        return "Toggle";
    }
}

int unreachable(const std::string& label, const std::string& reason) {
    std::cerr << "swivelton: " << label << ": " << reason << '\n';
    return ControlExit::NoInstance;
}

int sendWalk(RemoteInstance& instance, const CommandLine& commandLine, const std::string& label) {
    // Listening starts before the request: a short walk can end before its reply has been handled
    // here, and its signal would be missed.
    if (commandLine.wait)
        instance.listenForWalkEnd();
    const Result<std::optional<std::uint32_t>> started = instance.startWalk(methodOf(commandLine.command));
    if (!started.ok())
        return unreachable(label, started.error());
    // A good result without a number is the instance's refusal, not a failed call, hence the
    // different exit code.
    if (!started.value()) {
        std::cerr << "swivelton: " << label << " is walking already; nothing else happens until it ends\n";
        return ControlExit::WalkFailed;
    }
    if (!commandLine.wait)
        return ControlExit::Done;
    const RemoteInstance::WalkEnd end = instance.waitForWalkEnd(true, *started.value());
    if (end.how == RemoteInstance::WalkEnd::How::InstanceEnded) {
        std::cerr << "swivelton: " << label << " ended before its walk did\n";
        return ControlExit::WalkFailed;
    }
    // The instance tells its user in a notification; this is for the one who ran the command.
    for (const std::string& program : end.failedPrograms)
        std::cerr << "swivelton: could not start " << program << '\n';
    return walkExitCode(end.completed, !end.failedPrograms.empty());
}

int sendCommand(RemoteInstance& instance, const CommandLine& commandLine, const std::string& label) {
    switch (commandLine.command) {
    case ControlCommand::State: {
        const Result<std::string> state = instance.textProperty("State");
        if (!state.ok())
            return unreachable(label, state.error());
        std::cout << state.value() << '\n';
        return ControlExit::Done;
    }
    case ControlCommand::Stop: {
        // Waiting makes sense only while a walk runs: with none there may be no WalkFinished to
        // end the wait. When the property cannot be read, Stop is still sent, without a wait.
        const Result<bool> walking = instance.flagProperty("Walking");
        const bool waitForEnd = commandLine.wait && walking.ok() && walking.value();
        if (waitForEnd)
            instance.listenForWalkEnd();
        if (const Result<> stopped = instance.call(methodOf(commandLine.command)); !stopped.ok())
            return unreachable(label, stopped.error());
        // A termination signal just ends this wait, as Stop has been sent already; how the walk
        // ended does not change the exit code.
        if (waitForEnd)
            instance.waitForWalkEnd(false);
        return ControlExit::Done;
    }
    case ControlCommand::Quit:
        if (const Result<> quit = instance.call(methodOf(commandLine.command)); !quit.ok())
            return unreachable(label, quit.error());
        return ControlExit::Done;
    default:
        return sendWalk(instance, commandLine, label);
    }
}

} // namespace

std::optional<std::string> controlledFile(const CommandLine& commandLine, const std::vector<std::string>& folders) {
    if (commandLine.configName.empty())
        return std::string();
    const std::optional<std::string> file = findConfiguration(commandLine.configName, folders);
    if (!file) {
        // A name can be as long as the command line allows: what is shown keeps its start and its end.
        std::cerr << "swivelton: configuration not found: " << shortenForStatus(commandLine.configName, NameWidth)
                  << '\n';
        return std::nullopt;
    }
    return canonicalConfigurationPath(*file);
}

std::optional<int> controlWithoutWidgets(const CommandLine& commandLine, const std::string& file) {
    {
        // The block closes the bus connection before the caller goes on to a walk of its own.
        RemoteInstance instance(file.empty() ? std::string(InstanceBus::GeneralName) : instanceBusName(file));
        if (instance.found()) {
            // From here a termination signal stops the walk waited for rather than ending this program at once.
            TerminationSignals::install();
            return sendCommand(instance, commandLine,
                               file.empty() ? "the running instance" : "the instance of " + file);
        }
    }
    // On and Off with a file can do without an instance, so the caller gets nullopt and runs the
    // walk. Toggle, Stop, Quit and State need one: with a file but no instance they end in
    // NoInstance, as On without a file does.
    const bool walk = commandLine.command == ControlCommand::On || commandLine.command == ControlCommand::Off;
    if (walk && !file.empty())
        return std::nullopt;
    std::cerr << "swivelton: no running instance" << (file.empty() ? "" : " for " + file) << '\n';
    return ControlExit::NoInstance;
}

} // namespace swivelton
