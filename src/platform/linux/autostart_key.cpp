#include "platform/linux/autostart_key.h"

#include "config/text_file.h"
#include "platform/linux/autostart_entry.h"
#include "platform/linux/store_folders.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace swivelton {

namespace {

bool exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

// Whether the file is missing or holds exactly what this program writes for its command.
bool isFreeToReplace(const std::string& path) {
    const FileContent content = ReadTextFile(path);
    return content.status == FileContent::Status::Missing ||
           (content.status == FileContent::Status::Read &&
            content.text == AutostartEntryText(AutostartEntryCommand(content.text)));
}

} // namespace

AutostartKey::AutostartKey(std::string folder) : m_folder(std::move(folder)) {}

RegistryResult<std::string> AutostartKey::fileOf(const std::string& name) const {
    // The name becomes part of a path: it must not lead out of the folder.
    if (name.empty() || name == "." || name == ".." || name.find_first_of(std::string("/\0", 2)) != std::string::npos)
        return RegistryError{"\"" + name + "\" cannot name an autostart entry"};
    return m_folder + "/" + name + ".desktop";
}

RegistryResult<std::string> AutostartKey::readString(const std::string& name) {
    RegistryResult<std::string> file = fileOf(name);
    if (!file.ok())
        return file;
    const FileContent content = ReadTextFile(file.value());
    if (content.status == FileContent::Status::Unreadable)
        return RegistryError{"cannot read " + file.value() + ": " + content.error};
    return AutostartEntryCommand(content.text);
}

RegistryResult<std::uint32_t> AutostartKey::readInteger(const std::string& name) {
    RegistryResult<bool> present = valueExists(name);
    if (!present.ok())
        return RegistryError{present.error()};
    return RegistryError{present.value() ? name + " holds a command, not a number" : "no value " + name};
}

RegistryResult<bool> AutostartKey::valueExists(const std::string& name) {
    RegistryResult<std::string> file = fileOf(name);
    if (!file.ok())
        return RegistryError{file.error()};
    return exists(file.value());
}

RegistryResult<> AutostartKey::writeString(const std::string& name, const std::string& data) {
    RegistryResult<std::string> file = fileOf(name);
    if (!file.ok())
        return RegistryError{file.error()};
    const std::string& path = file.value();
    if (!isFreeToReplace(path)) {
        const std::string aside = AsideName(path, "replaced");
        if (::rename(path.c_str(), aside.c_str()) != 0)
            return RegistryError{"cannot keep " + path + " aside: " + std::strerror(errno)};
    }
    std::string error;
    if (!WriteFileAtomically(path, AutostartEntryText(data), error))
        return RegistryError{"cannot write " + path + ": " + error};
    return {};
}

RegistryResult<> AutostartKey::writeInteger(const std::string& name, std::uint32_t) {
    return RegistryError{"autostart entries hold commands, not numbers (" + name + ")"};
}

RegistryResult<> AutostartKey::deleteValue(const std::string& name) {
    RegistryResult<std::string> file = fileOf(name);
    if (!file.ok())
        return RegistryError{file.error()};
    if (::unlink(file.value().c_str()) != 0 && errno != ENOENT)
        return RegistryError{"cannot delete " + file.value() + ": " + std::strerror(errno)};
    return {};
}

} // namespace swivelton
