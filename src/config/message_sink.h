#pragma once

#include <cstdint>
#include <string>

namespace swivelton {

// Something the user must be told, with what the telling needs; the user interface words it.
struct CoreError {
    enum class Kind {
        // The registry could not be read or written.
        RegistryAccess,
        // subject: the settings key that could not be created.
        SettingsKeyNotCreated,
        // The first values of new settings could not be written.
        SettingsNotWritten,
        // The settings with the file used last could not be saved; subject: why, naming the file.
        LastFileNotSaved,
        // subject: the configuration file that could not be written.
        FileNotWritten,
        // subject: the configuration file that cannot start at login: its command is not UTF-8 text.
        StartCommandNotText,
        // subject: the process as its row shows it; number: its pid.
        ProcessNotTerminated,
        // Terminating a process failed unexpectedly.
        TerminationFailed,
        // The programs a line asks to start again could not be written down, so they were left running; subject:
        // why.
        ClosedProgramsNotRecorded,
        // What Off closed cannot be started again: its record was damaged; subject: why, and where it went.
        ClosedProgramsUnreadable,
        // The processes a line asks to pause could not be written down, so they were left running; subject: why.
        PausedProcessesNotRecorded,
        // Lines of the configuration file were longer than a line may be and were cut; number: how many; subject:
        // where the first is ("[Section] line N").
        LinesCut,
        // A process and what it started could not all be paused: some keep running; subject: the process as its row
        // shows it; number: its pid.
        TreeNotPausedWhole,
    };

    Kind kind;
    std::string subject = {};
    std::int64_t number = 0;

    bool operator==(const CoreError&) const = default;
};

// The way the core tells the user something: the program shows a modal message box captioned "Swivelton",
// tests record what they are told.
class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual void showMessage(const CoreError& error) = 0;
};

} // namespace swivelton
