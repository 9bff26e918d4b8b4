#include "app/control_command.h"

#include "app/during_command.h"
#include "gui/shell/instance_bus_name.h"
#include "gui/shell/local_walks.h"
#include "gui/shell/remote_instance.h"
#include "platform/platform.h"

#include <iostream>

namespace swivelton {

namespace {

QString methodOf(ControlCommand command) {
    switch (command) {
    case ControlCommand::On:
        return QStringLiteral("On");
    case ControlCommand::Off:
        return QStringLiteral("Off");
    case ControlCommand::Stop:
        return QStringLiteral("Stop");
    case ControlCommand::Quit:
        return QStringLiteral("Quit");
    case ControlCommand::Toggle:
    default:
        return QStringLiteral("Toggle");
    }
}

int walkExitCode(bool completed, const QStringList& failedPrograms) {
    return completed && failedPrograms.isEmpty() ? ControlExit::Done : ControlExit::WalkFailed;
}

int unreachable(const std::string& label, const std::string& reason) {
    std::cerr << "swivelton: " << label << ": " << reason << '\n';
    return ControlExit::NoInstance;
}

int sendWalk(RemoteInstance& instance, const CommandLine& commandLine, const std::string& label) {
    if (commandLine.wait)
        instance.listenForWalkEnd();
    const Result<bool> started = instance.startWalk(methodOf(commandLine.command));
    if (!started.ok())
        return unreachable(label, started.error());
    if (!started.value()) {
        std::cerr << "swivelton: " << label << " is walking already; nothing else happens until it ends\n";
        return ControlExit::WalkFailed;
    }
    if (!commandLine.wait)
        return ControlExit::Done;
    const RemoteInstance::WalkEnd end = instance.waitForWalkEnd(true);
    if (end.how == RemoteInstance::WalkEnd::How::InstanceEnded) {
        std::cerr << "swivelton: " << label << " ended before its walk did\n";
        return ControlExit::WalkFailed;
    }
    // The instance tells its user in a notification; this is for the one who ran the command.
    for (const QString& program : end.failedPrograms)
        std::cerr << "swivelton: could not start " << program.toStdString() << '\n';
    return walkExitCode(end.completed, end.failedPrograms);
}

int sendCommand(RemoteInstance& instance, const CommandLine& commandLine, const std::string& label) {
    switch (commandLine.command) {
    case ControlCommand::State: {
        const Result<QVariant> state = instance.property(QStringLiteral("State"));
        if (!state.ok())
            return unreachable(label, state.error());
        std::cout << state.value().toString().toStdString() << '\n';
        return ControlExit::Done;
    }
    case ControlCommand::Stop: {
        const Result<QVariant> walking = instance.property(QStringLiteral("Walking"));
        const bool waitForEnd = commandLine.wait && walking.ok() && walking.value().toBool();
        if (waitForEnd)
            instance.listenForWalkEnd();
        if (const Result<> stopped = instance.call(methodOf(commandLine.command)); !stopped.ok())
            return unreachable(label, stopped.error());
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

int runControlCommand(const CommandLine& commandLine, Platform& platform, char* programName) {
    std::string file;
    if (!commandLine.configName.empty()) {
        file = commandLine.configName;
        if (!findConfiguration(file, configurationFolders(platform.executableFolder(), platform.dataFolder()))) {
            std::cerr << "swivelton: configuration not found: " << commandLine.configName << '\n';
            return ControlExit::Usage;
        }
        file = canonicalConfigurationPath(file);
    }
    if (commandLine.command == ControlCommand::During)
        return runDuring(file, commandLine.program, platform, programName);

    const std::string label = file.empty() ? "the running instance" : "the instance of " + file;
    // No widgets yet: a command for a running instance starts no more than the session bus needs.
    LocalWalks walks(platform, programName);
    {
        RemoteInstance instance(file.empty() ? InstanceBus::GeneralName : instanceBusName(file));
        if (instance.found())
            return sendCommand(instance, commandLine, label);
    }
    const bool walk = commandLine.command == ControlCommand::On || commandLine.command == ControlCommand::Off;
    if (!walk || file.empty()) {
        std::cerr << "swivelton: no running instance" << (file.empty() ? "" : " for " + file) << '\n';
        return ControlExit::NoInstance;
    }
    const Instance::WalkOutcome outcome =
        walks.walk(file, commandLine.command == ControlCommand::On ? ToggleState::On : ToggleState::Off);
    return walkExitCode(outcome.completed, outcome.failedPrograms);
}

} // namespace swivelton
