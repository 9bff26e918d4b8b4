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

    Result<std::string> readString(const std::string& name) override {
        Result<std::optional<RegValue>> value = find(name);
        if (!value.ok())
            return Error{value.error()};
        if (!value.value())
            return std::string();
        if (value.value()->type != RegValue::Type::String)
            return wrongType(name, "a number");
        return value.value()->text;
    }

    Result<std::uint32_t> readInteger(const std::string& name) override {
        Result<std::optional<RegValue>> value = find(name);
        if (!value.ok())
            return Error{value.error()};
        if (!value.value())
            return Error{"no value \"" + name + "\" in [" + m_section + "]"};
        if (value.value()->type != RegValue::Type::Integer)
            return wrongType(name, "text");
        return value.value()->integer;
    }

    Result<bool> valueExists(const std::string& name) override {
        Result<std::optional<RegValue>> value = find(name);
        if (!value.ok())
            return Error{value.error()};
        return value.value().has_value();
    }

    Result<> writeString(const std::string& name, const std::string& data) override {
        return write(RegValue{name, RegValue::Type::String, data, 0});
    }

    Result<> writeInteger(const std::string& name, std::uint32_t data) override {
        return write(RegValue{name, RegValue::Type::Integer, {}, data});
    }

    Result<> deleteValue(const std::string& name) override {
        Result<RegDocument> document = m_store.load();
        if (!document.ok())
            return Error{document.error()};
        RegSection* section = document.value().findSection(m_section);
        if (!section || !section->findValue(name))
            return {};
        section->removeValue(name);
        return m_store.save(document.value());
    }

private:
    Result<std::optional<RegValue>> find(const std::string& name) {
        Result<RegDocument> document = m_store.load();
        if (!document.ok())
            return Error{document.error()};
        RegSection* section = document.value().findSection(m_section);
        const RegValue* value = section ? section->findValue(name) : nullptr;
        return value ? std::optional<RegValue>(*value) : std::nullopt;
    }

    Result<> write(RegValue value) {
        Result<RegDocument> document = m_store.load();
        if (!document.ok())
            return Error{document.error()};
        document.value().sectionFor(m_section).setValue(std::move(value));
        return m_store.save(document.value());
    }

    Error wrongType(const std::string& name, const std::string& held) const {
        return Error{"\"" + name + "\" in [" + m_section + "] holds " + held};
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

Result<RegDocument> RegFileRegistry::load() {
    const std::string path = storeFile();
    const Result<std::optional<std::string>> content = ReadTextFile(path);
    if (!content.ok())
        return Error{"cannot read " + path + ": " + content.error()};
    if (!content.value())
        return RegDocument();
    Result<RegDocument> document = RegDocument::parse(*content.value());
    if (document.ok())
        return document;
    // Kept aside, so that the next change starts a new store instead of writing over what could not be read.
    const std::string aside = AsideName(path, "broken");
    const bool keptAside = std::rename(path.c_str(), aside.c_str()) == 0;
    return Error{path + " is not a registry file (" + document.error() + "); " +
                 (keptAside ? "kept as " + aside : "cannot rename it: " + std::string(std::strerror(errno)))};
}

Result<> RegFileRegistry::save(const RegDocument& document) {
    const std::string path = storeFile();
    Result<> written = MakeFolders(std::filesystem::path(path).parent_path().string());
    if (written.ok())
        written = WriteFileAtomically(path, document.text());
    if (!written.ok())
        return Error{"cannot write " + path + ": " + written.error()};
    return {};
}

Result<std::unique_ptr<RegistryKey>> RegFileRegistry::openKey(const std::string& path) {
    if (isRunKey(path)) {
        std::error_code ec;
        const auto status = std::filesystem::status(autostartFolder(), ec);
        if (std::filesystem::is_directory(status))
            return std::unique_ptr<RegistryKey>(std::make_unique<AutostartKey>(autostartFolder()));
        if (std::filesystem::exists(status))
            return Error{autostartFolder() + " is not a folder"};
        return std::unique_ptr<RegistryKey>();
    }
    Result<RegDocument> document = load();
    if (!document.ok())
        return Error{document.error()};
    if (!document.value().hasKey(sectionOf(path)))
        return std::unique_ptr<RegistryKey>();
    return std::unique_ptr<RegistryKey>(std::make_unique<SectionKey>(*this, sectionOf(path)));
}

Result<std::unique_ptr<RegistryKey>> RegFileRegistry::createKey(const std::string& path) {
    if (isRunKey(path)) {
        if (Result<> made = MakeFolders(autostartFolder()); !made.ok())
            return Error{made.error()};
        return std::unique_ptr<RegistryKey>(std::make_unique<AutostartKey>(autostartFolder()));
    }
    Result<RegDocument> document = load();
    if (!document.ok())
        return Error{document.error()};
    if (!document.value().hasKey(sectionOf(path))) {
        document.value().sectionFor(sectionOf(path));
        if (Result<> saved = save(document.value()); !saved.ok())
            return Error{saved.error()};
    }
    return std::unique_ptr<RegistryKey>(std::make_unique<SectionKey>(*this, sectionOf(path)));
}

} // namespace swivelton
