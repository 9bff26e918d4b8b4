/*
 * Stores each named command as one desktop entry in a folder and reads it back. Every operation
 * that touches a file first turns the name into a path through fileOf, which refuses names unfit
 * for one. Reading and writing leave the entry's format to the autostart_entry functions. The
 * object holds only the folder, so each call looks at the disk anew.
 */
#include "platform/linux/autostart_key.h"

#include "config/utf8.h"

#include "platform/linux/autostart_entry.h"
#include "platform/linux/posix_file_system.h"
#include "platform/linux/store_folders.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace swivelton {

namespace {

// Looks at a link itself, not its target, so a dangling link counts as present. A lookup that
// fails counts as absent.
bool exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

// Whether the file is missing or holds exactly what this program writes for its command.
bool isFreeToReplace(const std::string& path) {
    // A file that cannot be read is not free to replace: nobody can tell whose it is, so
    // writeString moves it aside.
    const Result<std::optional<std::string>> content = readTextFileAt(path);
    return content.ok() && (!content.value() || isOwnAutostartEntry(*content.value()));
}

} // namespace

AutostartKey::AutostartKey(std::string folder) : m_folder(std::move(folder)) {}

// The explicit length 2 keeps the NUL in the search set; a NUL in a name would cut the path short
// in the C calls.
Result<std::string> AutostartKey::fileOf(const std::string& name) const {
    // The name becomes part of a path: it must not lead out of the folder.
    if (name.empty() || name == "." || name == ".." || name.find_first_of(std::string("/\0", 2)) != std::string::npos)
        return Error{"\"" + name + "\" cannot name an autostart entry"};
    return m_folder + "/" + name + ".desktop";
}

Result<std::string> AutostartKey::readString(const std::string& name) {
    Result<std::string> file = fileOf(name);
    if (!file.ok())
        return file;
    const Result<std::optional<std::string>> content = readTextFileAt(file.value());
    if (!content.ok())
        return Error{"cannot read " + file.value() + ": " + content.error()};
    // A file without Exec gives empty text just like a missing one; valueExists tells the two
    // apart.
    return autostartEntryCommand(content.value().value_or(std::string()));
}

// Fails in every case; looking for the file only selects the message.
Result<std::uint32_t> AutostartKey::readInteger(const std::string& name) {
    Result<bool> present = valueExists(name);
    if (!present.ok())
        return Error{present.error()};
    return Error{present.value() ? name + " holds a command, not a number" : "no value " + name};
}

Result<bool> AutostartKey::valueExists(const std::string& name) {
    Result<std::string> file = fileOf(name);
    if (!file.ok())
        return Error{file.error()};
    return exists(file.value());
}

Result<> AutostartKey::writeString(const std::string& name, const std::string& data) {
    Result<std::string> file = fileOf(name);
    if (!file.ok())
        return Error{file.error()};
    const std::string& path = file.value();
    // The desktop reads an Exec value that is not UTF-8 as no Exec at all.
    if (!utf8::isValid(data))
        return Error{"cannot write " + path + ": its command is not UTF-8 text"};
    // Comes after the checks on name and text, so a refused write leaves the existing file where
    // it is. An entry of our own is overwritten without a copy.
    if (!isFreeToReplace(path)) {
        const std::string aside = asideName(path, "replaced");
        if (::rename(path.c_str(), aside.c_str()) != 0)
            return Error{"cannot keep " + path + " aside: " + std::strerror(errno)};
    }
    if (Result<> written = writeFileAtomicallyAt(path, autostartEntryText(data)); !written.ok())
        return Error{"cannot write " + path + ": " + written.error()};
    return {};
}

Result<> AutostartKey::writeInteger(const std::string& name, std::uint32_t) {
    return Error{"autostart entries hold commands, not numbers (" + name + ")"};
}

Result<> AutostartKey::deleteValue(const std::string& name) {
    Result<std::string> file = fileOf(name);
    if (!file.ok())
        return Error{file.error()};
    // A file that is already gone counts as deleted, so a second call succeeds too.
    if (::unlink(file.value().c_str()) != 0 && errno != ENOENT)
        return Error{"cannot delete " + file.value() + ": " + std::strerror(errno)};
    return {};
}

} // namespace swivelton
