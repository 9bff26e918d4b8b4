/*
 * Turns the core's errors into the texts a user reads and collects them for tests.
 * RecordingMessages receives an error through the MessageSink interface, has messageText word it
 * and appends the result, so texts holds the messages in the order they were shown.
 * RecordingEngineHost uses the same function for the messages it writes to the timeline, so a
 * changed wording here changes what both of them record.
 */
#pragma once

#include "config/message_sink.h"

#include <string>
#include <vector>

namespace swivelton::testing {

// The texts the program shows for the core's errors, so that tests read what the user would.
inline std::string messageText(const CoreError& error) {
    // The number is a pid for the kinds about one process and a count of lines for LinesCut. There
    // is no default case, so a compiler that checks switches over enums can point out a kind added
    // later; until that kind has a case, the empty text at the end is returned.
    switch (error.kind) {
    case CoreError::Kind::RegistryAccess:
        return "Error accessing registry.";
    case CoreError::Kind::SettingsKeyNotCreated:
        return "Error: Failed to create registry key " + error.subject + ".";
    case CoreError::Kind::SettingsNotWritten:
        return "Error fixing Swivelton global registry settings.";
    case CoreError::Kind::LastFileNotSaved:
        return "Error accessing registry to save last file used: " + error.subject;
    case CoreError::Kind::FileNotWritten:
        return "Unable to write to " + error.subject;
    case CoreError::Kind::StartCommandNotText:
        return error.subject + " cannot start at login: its path or the program's is not valid UTF-8, and a login "
                               "entry holds UTF-8 text only. Rename the file to have it start at login.";
    case CoreError::Kind::ProcessNotTerminated:
        return "Error: could not terminate '" + error.subject + "' (pid #" + std::to_string(error.number) + ").";
    case CoreError::Kind::TerminationFailed:
        return "Error: exception trying to terminate process.";
    case CoreError::Kind::ClosedProgramsNotRecorded:
        return "Could not write down how to start the programs again, so they were left running: " + error.subject;
    case CoreError::Kind::ClosedProgramsUnreadable:
        return "The record of what Off closed is damaged, so nothing was started from it: " + error.subject;
    case CoreError::Kind::PausedProcessesNotRecorded:
        return "Could not write down which processes to pause, so they were left running: " + error.subject;
    case CoreError::Kind::LinesCut:
        return std::to_string(error.number) + " line(s) cut, the first: " + error.subject;
    case CoreError::Kind::TreeNotPausedWhole:
        return "Error: could not pause all of '" + error.subject + "' (pid #" + std::to_string(error.number) +
               ") and the processes it started: some of them keep running.";
    }
    return {};
}

class RecordingMessages : public MessageSink {
public:
    void showMessage(const CoreError& error) override { texts.push_back(messageText(error)); }
    std::vector<std::string> texts;
};

} // namespace swivelton::testing
