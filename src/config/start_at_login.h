#pragma once

#include "config/message_sink.h"
#include "config/registry.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace swivelton {

// The registry key whose values start programs at login.
inline constexpr char RunKey[] = R"(\Software\Microsoft\Windows\CurrentVersion\Run)";
inline constexpr int RunValueCount = 40;

// The note shown before a new start-with-login value is written, implemented by the user interface.
class StartEntryNote {
public:
    virtual ~StartEntryNote() = default;
    // location: where the entry is kept, as the user would look for it. True only when the user answers OK.
    virtual bool confirmNewStartEntry(const std::string& location) = 0;
};

// A value of the Run key, with the key held open.
struct RunValue {
    std::unique_ptr<RegistryKey> key;
    std::string name;
};

// Registration of configuration files to be loaded at login: value SwiveltonN (N from 1 to 40) of the Run key holds
// the command that starts this executable with the file. Registry errors are told to the user through the message
// sink; the configuration file itself is never affected by them.
class StartAtLogin {
public:
    // The command that starts this executable with a given file, quoted as the system's start entries need it.
    using CommandBuilder = std::function<std::string(const std::string& file)>;
    // locate: where the value of a given name is kept, for the note.
    using Locator = std::function<std::string(const std::string& valueName)>;

    StartAtLogin(Registry& registry, MessageSink& messages, StartEntryNote& note, CommandBuilder commandFor,
                 Locator locate);

    // Compared exactly with the values' data: case is kept.
    std::string startCommandFor(const std::string& file) const;

    // The value whose data is startCommandFor(file); for an empty file the first free name (no value, or empty
    // data), the Run key being created when needed.
    std::optional<RunValue> findRunValue(const std::string& file);

    // False only when the user declined the note; a file already registered, all names taken, a command that is
    // not UTF-8 text or a registry error leave things as they are and return true.
    bool registerStartAtLogin(const std::string& file);
    void unregisterStartAtLogin(const std::string& file);

private:
    Result<std::optional<RunValue>> lookUp(const std::string& file);

    Registry& m_registry;
    MessageSink& m_messages;
    StartEntryNote& m_note;
    CommandBuilder m_commandFor;
    Locator m_locate;
};

} // namespace swivelton
