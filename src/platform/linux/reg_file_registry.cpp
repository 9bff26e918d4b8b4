#include "platform/linux/reg_file_registry.h"

#include "config/text_file.h"
#include "platform/linux/autostart_key.h"
#include "platform/linux/reg_document.h"
#include "platform/linux/store_folders.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace swivelton {

namespace {

constexpr std::string_view Root = "HKEY_LOCAL_MACHINE";
constexpr std::string_view RunKey = R"(\Software\Microsoft\Windows\CurrentVersion\Run)";

// "\Software\Swivelton" and "Software\Swivelton\" alike become "HKEY_LOCAL_MACHINE\Software\Swivelton".
std::string sectionOf(std::string_view path) {
    while (path.ends_with('\\'))
        path.remove_suffix(1);
    return std::string(Root) + (path.starts_with('\\') || path.empty() ? "" : "\\") + std::string(path);
}

bool isRunKey(std::string_view path) {
    return std::ranges::equal(sectionOf(path), sectionOf(RunKey), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

} // namespace

// A key of registry.reg.
class RegFileRegistry::SectionKey : public RegistryKey {
public:
    SectionKey(RegFileRegistry& store, std::string section) : m_store(store), m_section(std::move(section)) {}

    RegistryResult<std::string> readString(const std::string& name) override {
        RegistryResult<std::optional<RegValue>> value = find(name);
        if (!value.ok())
            return RegistryError{value.error()};
        if (!value.value())
            return std::string();
        if (value.value()->type != RegValue::Type::String)
            return wrongType(name, "a number");
        return value.value()->text;
    }

    RegistryResult<std::uint32_t> readInteger(const std::string& name) override {
        RegistryResult<std::optional<RegValue>> value = find(name);
        if (!value.ok())
            return RegistryError{value.error()};
        if (!value.value())
            return RegistryError{"no value \"" + name + "\" in [" + m_section + "]"};
        if (value.value()->type != RegValue::Type::Integer)
            return wrongType(name, "text");
        return value.value()->integer;
    }

    RegistryResult<bool> valueExists(const std::string& name) override {
        RegistryResult<std::optional<RegValue>> value = find(name);
        if (!value.ok())
            return RegistryError{value.error()};
        return value.value().has_value();
    }

    RegistryResult<> writeString(const std::string& name, const std::string& data) override {
        return write(RegValue{name, RegValue::Type::String, data, 0});
    }

    RegistryResult<> writeInteger(const std::string& name, std::uint32_t data) override {
        return write(RegValue{name, RegValue::Type::Integer, {}, data});
    }

    RegistryResult<> deleteValue(const std::string& name) override {
        RegistryResult<RegDocument> document = m_store.load();
        if (!document.ok())
            return RegistryError{document.error()};
        RegSection* section = document.value().findSection(m_section);
        if (!section || !section->findValue(name))
            return {};
        section->removeValue(name);
        return m_store.save(document.value());
    }

private:
    RegistryResult<std::optional<RegValue>> find(const std::string& name) {
        RegistryResult<RegDocument> document = m_store.load();
        if (!document.ok())
            return RegistryError{document.error()};
        RegSection* section = document.value().findSection(m_section);
        const RegValue* value = section ? section->findValue(name) : nullptr;
        return value ? std::optional<RegValue>(*value) : std::nullopt;
    }

    RegistryResult<> write(RegValue value) {
        RegistryResult<RegDocument> document = m_store.load();
        if (!document.ok())
            return RegistryError{document.error()};
        document.value().sectionFor(m_section).setValue(std::move(value));
        return m_store.save(document.value());
    }

    RegistryError wrongType(const std::string& name, const std::string& held) const {
        return RegistryError{"\"" + name + "\" in [" + m_section + "] holds " + held};
    }

    RegFileRegistry& m_store;
    std::string m_section;
};

RegFileRegistry::RegFileRegistry(std::string configHome) : m_configHome(std::move(configHome)) {}

std::string RegFileRegistry::storeFile() const {
    return m_configHome + "/swivelton/registry.reg";
}

std::string RegFileRegistry::autostartFolder() const {
    return m_configHome + "/autostart";
}

std::string RegFileRegistry::autostartFileOf(const std::string& valueName) const {
    return autostartFolder() + "/" + valueName + ".desktop";
}

RegistryResult<RegDocument> RegFileRegistry::load() {
    const std::string path = storeFile();
    const FileContent content = ReadTextFile(path);
    if (content.status == FileContent::Status::Missing)
        return RegDocument();
    if (content.status == FileContent::Status::Unreadable)
        return RegistryError{"cannot read " + path + ": " + content.error};
    std::string error;
    if (std::optional<RegDocument> document = RegDocument::parse(content.text, error))
        return std::move(*document);
    // Kept aside, so that the next change starts a new store instead of writing over what could not be read.
    const std::string aside = AsideName(path, "broken");
    const bool keptAside = std::rename(path.c_str(), aside.c_str()) == 0;
    return RegistryError{path + " is not a registry file (" + error + "); " +
                         (keptAside ? "kept as " + aside : "cannot rename it: " + std::string(std::strerror(errno)))};
}

RegistryResult<> RegFileRegistry::save(const RegDocument& document) {
    const std::string path = storeFile();
    std::string error;
    if (!MakeFolders(std::filesystem::path(path).parent_path().string(), error) ||
        !WriteFileAtomically(path, document.text(), error))
        return RegistryError{"cannot write " + path + ": " + error};
    return {};
}

RegistryResult<std::unique_ptr<RegistryKey>> RegFileRegistry::openKey(const std::string& path) {
    if (isRunKey(path)) {
        std::error_code ec;
        const auto status = std::filesystem::status(autostartFolder(), ec);
        if (std::filesystem::is_directory(status))
            return std::unique_ptr<RegistryKey>(std::make_unique<AutostartKey>(autostartFolder()));
        if (std::filesystem::exists(status))
            return RegistryError{autostartFolder() + " is not a folder"};
        return std::unique_ptr<RegistryKey>();
    }
    RegistryResult<RegDocument> document = load();
    if (!document.ok())
        return RegistryError{document.error()};
    if (!document.value().hasKey(sectionOf(path)))
        return std::unique_ptr<RegistryKey>();
    return std::unique_ptr<RegistryKey>(std::make_unique<SectionKey>(*this, sectionOf(path)));
}

RegistryResult<std::unique_ptr<RegistryKey>> RegFileRegistry::createKey(const std::string& path) {
    if (isRunKey(path)) {
        std::string error;
        if (!MakeFolders(autostartFolder(), error))
            return RegistryError{error};
        return std::unique_ptr<RegistryKey>(std::make_unique<AutostartKey>(autostartFolder()));
    }
    RegistryResult<RegDocument> document = load();
    if (!document.ok())
        return RegistryError{document.error()};
    if (!document.value().hasKey(sectionOf(path))) {
        document.value().sectionFor(sectionOf(path));
        if (RegistryResult<> saved = save(document.value()); !saved.ok())
            return RegistryError{saved.error()};
    }
    return std::unique_ptr<RegistryKey>(std::make_unique<SectionKey>(*this, sectionOf(path)));
}

RegistryResult<> RegFileRegistry::deleteKey(const std::string& path) {
    // Its values are other programs' autostart entries as much as ours.
    if (isRunKey(path))
        return RegistryError{"the autostart folder is not deleted as a whole"};
    RegistryResult<RegDocument> document = load();
    if (!document.ok())
        return RegistryError{document.error()};
    if (!document.value().hasKey(sectionOf(path)))
        return {};
    document.value().removeKeyTree(sectionOf(path));
    return save(document.value());
}

} // namespace swivelton
