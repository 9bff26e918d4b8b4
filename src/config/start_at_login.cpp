/*
 * Keeps start commands in numbered values of the Run key and finds them again by comparing each
 * value's text with the command built for a file. Registering first checks the command's encoding,
 * then looks for the file, then for a free value, and writes only after the note is confirmed.
 * Both searches go through one look-up, which hands back the open key with the value's name, so
 * the write or deletion uses that same handle.
 */
#include "config/start_at_login.h"

#include "config/utf8.h"

namespace swivelton {

namespace {

const CoreError RegistryError{CoreError::Kind::RegistryAccess};

} // namespace

StartAtLogin::StartAtLogin(Registry& registry, MessageSink& messages, StartEntryNote& note, CommandBuilder commandFor,
                           Locator locate)
    : m_registry(registry), m_messages(messages), m_note(note), m_commandFor(std::move(commandFor)),
      m_locate(std::move(locate)) {}

std::string StartAtLogin::startCommandFor(const std::string& file) const {
    return m_commandFor(file);
}

// Stops at the first match in number order. An absent value reads as empty text, so an empty file
// name matches the first value without data: with Swivelton1 filled and Swivelton2 absent it gives
// Swivelton2.
Result<std::optional<RunValue>> StartAtLogin::lookUp(const std::string& file) {
    const std::string expected = file.empty() ? std::string() : startCommandFor(file);
    Result<std::unique_ptr<RegistryKey>> opened = m_registry.openKey(RunKey);
    // Only the search for a free value creates the key; looking for a registered file leaves a
    // missing key missing.
    if (opened.ok() && !opened.value() && file.empty())
        opened = m_registry.createKey(RunKey);
    if (!opened.ok())
        return Error{opened.error()};
    if (!opened.value())
        return std::optional<RunValue>();
    for (int n = 1; n <= RunValueCount; ++n) {
        const std::string name = "Swivelton" + std::to_string(n);
        Result<std::string> data = opened.value()->readString(name);
        if (!data.ok())
            return Error{data.error()};
        if (data.value() == expected)
            return std::optional<RunValue>(RunValue{std::move(opened.value()), name});
    }
    return std::optional<RunValue>();
}

std::optional<RunValue> StartAtLogin::findRunValue(const std::string& file) {
    Result<std::optional<RunValue>> found = lookUp(file);
    if (!found.ok()) {
        // After this the caller cannot tell a failure from nothing found; registering and
        // unregistering call lookUp themselves to keep the two apart.
        m_messages.showMessage(RegistryError);
        return std::nullopt;
    }
    return std::move(found.value());
}

bool StartAtLogin::registerStartAtLogin(const std::string& file) {
    // Start entries hold text: a command that is not UTF-8 would be written but never run.
    if (!utf8::isValid(startCommandFor(file))) {
        m_messages.showMessage({CoreError::Kind::StartCommandNotText, file});
        return true;
    }
    // A failed look-up stops here: going on could register the file a second time.
    Result<std::optional<RunValue>> registered = lookUp(file);
    if (!registered.ok()) {
        m_messages.showMessage(RegistryError);
        return true;
    }
    if (registered.value())
        return true;
    Result<std::optional<RunValue>> free = lookUp(std::string());
    if (!free.ok()) {
        m_messages.showMessage(RegistryError);
        return true;
    }
    // Every numbered value holds data. The result is still true, because false means a declined
    // note.
    if (!free.value())
        return true;
    RunValue& value = *free.value();
    if (!m_note.confirmNewStartEntry(m_locate(value.name)))
        return false;
    if (!value.key->writeString(value.name, startCommandFor(file)).ok())
        m_messages.showMessage(RegistryError);
    return true;
}

void StartAtLogin::unregisterStartAtLogin(const std::string& file) {
    // An empty name would find a free value, which may be an entry of someone else's.
    if (file.empty())
        return;
    Result<std::optional<RunValue>> registered = lookUp(file);
    if (!registered.ok()) {
        m_messages.showMessage(RegistryError);
        return;
    }
    if (registered.value() && !registered.value()->key->deleteValue(registered.value()->name).ok())
        m_messages.showMessage(RegistryError);
}

} // namespace swivelton
