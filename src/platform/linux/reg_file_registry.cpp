/*
 * Serves registry keys to the rest of the program from a parsed text file, and sends the one
 * start-with-login path to a folder of desktop entries instead. Opening or creating a key yields a
 * small handle that holds only a section path. Reads through it go to a cached document, which is
 * parsed again when the file's identity on disk differs. Writes go through one routine that takes
 * the lock, refreshes the cache, applies an edit and saves the result. Handles share the cache
 * through their registry.
 */
#include "platform/linux/reg_file_registry.h"

#include "platform/linux/autostart_key.h"
#include "platform/linux/posix_file_system.h"
#include "platform/linux/reg_document.h"
#include "platform/linux/store_folders.h"
#include "platform/linux/store_lock.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace swivelton {

namespace {

constexpr std::string_view Root = "HKEY_LOCAL_MACHINE";
constexpr std::string_view RunKey = R"(\Software\Microsoft\Windows\CurrentVersion\Run)";

// "\Software\Swivelton" and "Software\Swivelton\" alike become "HKEY_LOCAL_MACHINE\Software\Swivelton".
std::string sectionOf(std::string_view path) {
    // Trailing backslashes go first, so "\" becomes empty and gives the bare root without a
    // separator. The root is prepended unconditionally, so callers pass paths without it.
    while (path.ends_with('\\'))
        path.remove_suffix(1);
    return std::string(Root) + (path.starts_with('\\') || path.empty() ? "" : "\\") + std::string(path);
}

bool isRunKey(std::string_view path) {
    // Both sides are normalized first, so "software\microsoft\windows\currentversion\run\" matches
    // as well. The casts matter because std::tolower is undefined for negative char values.
    return std::ranges::equal(sectionOf(path), sectionOf(RunKey), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

} // namespace

// A key of registry.reg.
class RegFileRegistry::SectionKey : public RegistryKey {
public:
    SectionKey(RegFileRegistry& store, std::string section) : m_store(store), m_section(std::move(section)) {}

    // A missing value reads as an empty string, the same as a stored empty one; valueExists tells
    // them apart. A value of type Integer or Other is an error.
    Result<std::string> readString(const std::string& name) override {
        Result<std::optional<RegValue>> value = find(name);
        if (!value.ok())
            return Error{value.error()};
        if (!value.value())
            return std::string();
        if (value.value()->type != RegValue::Type::String)
            return wrongType(name, "no text");
        return value.value()->text;
    }

    // Unlike readString, a missing value is an error here, since every number, 0 included, could
    // be real data.
    Result<std::uint32_t> readInteger(const std::string& name) override {
        Result<std::optional<RegValue>> value = find(name);
        if (!value.ok())
            return Error{value.error()};
        if (!value.value())
            return Error{"no value \"" + name + "\" in [" + m_section + "]"};
        if (value.value()->type != RegValue::Type::Integer)
            return wrongType(name, "no number");
        return value.value()->integer;
    }

    Result<bool> valueExists(const std::string& name) override {
        Result<std::optional<RegValue>> value = find(name);
        if (!value.ok())
            return Error{value.error()};
        return value.value().has_value();
    }

    Result<> writeString(const std::string& name, const std::string& data) override {
        return writeValues({RegistryValue{name, data}});
    }

    Result<> writeInteger(const std::string& name, std::uint32_t data) override {
        return writeValues({RegistryValue{name, data}});
    }

    // The whole batch is one change, with one lock and one write, so other instances see all of
    // the values or none. sectionFor gives a section to write to even if the key was removed after
    // this handle was opened.
    Result<> writeValues(const std::vector<RegistryValue>& values) override {
        return m_store.change([&](RegDocument& document) {
            RegSection& section = document.sectionFor(m_section);
            for (const RegistryValue& value : values) {
                if (const auto* text = std::get_if<std::string>(&value.data))
                    section.setValue(RegValue{value.name, RegValue::Type::String, *text, 0});
                else
                    section.setValue(
                        RegValue{value.name, RegValue::Type::Integer, {}, std::get<std::uint32_t>(value.data)});
            }
        });
    }

    // Deleting an absent value succeeds without taking the lock or writing the file.
    Result<> deleteValue(const std::string& name) override {
        Result<bool> present = valueExists(name);
        if (!present.ok() || !present.value())
            return present.ok() ? Result<>() : Result<>(Error{present.error()});
        // The section is looked up again because change may have re-read a file from which another
        // instance had removed it.
        return m_store.change([&](RegDocument& document) {
            if (RegSection* section = document.findSection(m_section))
                section->removeValue(name);
        });
    }

private:
    // Returns a copy, because a pointer into the cached document may dangle once a later call
    // replaces the cache.
    Result<std::optional<RegValue>> find(const std::string& name) {
        Result<const RegDocument*> document = m_store.current();
        if (!document.ok())
            return Error{document.error()};
        const RegSection* section = document.value()->findSection(m_section);
        const RegValue* value = section ? section->findValue(name) : nullptr;
        return value ? std::optional<RegValue>(*value) : std::nullopt;
    }

    Error wrongType(const std::string& name, const std::string& held) const {
        return Error{"\"" + name + "\" in [" + m_section + "] holds " + held};
    }

    // A reference, so the registry must outlive every key it hands out.
    RegFileRegistry& m_store;
    std::string m_section;
};

namespace {

// What tells one version of the file from another without reading it: a change replaces the file (a new inode) or,
// by hand, at least moves its change time.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    static std::optional<FileIdentity> of(const std::string& path) {
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0)
            return std::nullopt;
        return FileIdentity{info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
    }

    // timespec has no equality operator, so seconds and nanoseconds are compared one by one.
    // Comparing two optionals in current ends up here when both hold an identity.
    bool operator==(const FileIdentity& other) const {
        return device == other.device && inode == other.inode && size == other.size &&
               modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec &&
               changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
    }
};

} // namespace

struct RegFileRegistry::Cache {
    RegDocument document;
    std::optional<FileIdentity> identity; // nothing: there was no file
};

RegFileRegistry::RegFileRegistry(std::string configHome) : m_configHome(std::move(configHome)) {}

// Defined here because destroying the unique_ptr needs the complete Cache, which the header only
// declares.
RegFileRegistry::~RegFileRegistry() = default;

std::string RegFileRegistry::storeFile() const {
    return m_configHome + "/swivelton/registry.reg";
}

std::string RegFileRegistry::autostartFolder() const {
    return m_configHome + "/autostart";
}

std::string RegFileRegistry::autostartFileOf(const std::string& valueName) const {
    return autostartFolder() + "/" + valueName + ".desktop";
}

Result<const RegDocument*> RegFileRegistry::current() {
    const std::string path = storeFile();
    // Taken before the content is read: if the file is replaced in between, the cache carries the
    // older identity and the next call reads again.
    const std::optional<FileIdentity> identity = FileIdentity::of(path);
    // Two empty identities are equal too, so a store without a file is also served from the cache.
    if (m_cache && m_cache->identity == identity)
        return &m_cache->document;
    m_cache.reset();
    const Result<std::optional<std::string>> content = readTextFileAt(path);
    if (!content.ok())
        return Error{"cannot read " + path + ": " + content.error()};
    if (!content.value()) {
        m_cache = std::make_unique<Cache>(Cache{RegDocument(), std::nullopt});
        return &m_cache->document;
    }
    Result<RegDocument> document = RegDocument::parse(*content.value());
    if (document.ok()) {
        m_cache = std::make_unique<Cache>(Cache{std::move(document.value()), identity});
        return &m_cache->document;
    }
    // Kept aside, so that the next change starts a new store instead of writing over what could not be read.
    const std::string aside = asideName(path, "broken");
    // After a successful rename the path is free, so this call reports the error and the next one
    // finds no file and starts with an empty document.
    const bool keptAside = std::rename(path.c_str(), aside.c_str()) == 0;
    return Error{path + " is not a registry file (" + document.error() + "); " +
                 (keptAside ? "kept as " + aside : "cannot rename it: " + std::string(std::strerror(errno)))};
}

Result<> RegFileRegistry::change(const std::function<void(RegDocument&)>& edit) {
    const std::string path = storeFile();
    const std::string folder = std::filesystem::path(path).parent_path().string();
    // The folder must exist before the lock can be taken, as the lock file lies in it.
    if (Result<> made = makeFolders(folder); !made.ok())
        return Error{"cannot write " + path + ": " + made.error()};
    Result<std::unique_ptr<StoreLock>> lock = StoreLock::take(path + ".lock");
    if (!lock.ok())
        return Error{lock.error()};
    // Must come after the lock: it picks up what another instance saved before this one got its
    // turn. Its success also guarantees that m_cache is set for the edit below.
    if (Result<const RegDocument*> loaded = current(); !loaded.ok())
        return Error{loaded.error()};
    edit(m_cache->document);
    // A store emptied of its last key leaves no file that holds only its first line.
    if (m_cache->document.holdsNothing()) {
        // ENOENT counts as success, since an edit may leave a store empty that never had a file.
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
            m_cache.reset();
            return Error{"cannot remove " + path + ": " + std::strerror(errno)};
        }
        // Matches what FileIdentity::of gives for a missing file, so the emptied document stays
        // usable as the cache.
        m_cache->identity = std::nullopt;
        return {};
    }
    const Result<> written = writeFileAtomicallyAt(path, m_cache->document.text());
    if (!written.ok()) {
        // The cached document already contains the edit that did not reach the disk; dropping it
        // makes the next call read the real state.
        m_cache.reset();
        return Error{"cannot write " + path + ": " + written.error()};
    }
    // Recorded while the lock is still held, so the program's own write does not cause another
    // parse.
    m_cache->identity = FileIdentity::of(path);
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
        // A null pointer in a successful result means that the key does not exist; errors are kept
        // for real failures.
        return std::unique_ptr<RegistryKey>();
    }
    Result<const RegDocument*> document = current();
    if (!document.ok())
        return Error{document.error()};
    if (!document.value()->hasKey(sectionOf(path)))
        return std::unique_ptr<RegistryKey>();
    return std::unique_ptr<RegistryKey>(std::make_unique<SectionKey>(*this, sectionOf(path)));
}

Result<std::unique_ptr<RegistryKey>> RegFileRegistry::createKey(const std::string& path) {
    if (isRunKey(path)) {
        if (Result<> made = makeFolders(autostartFolder()); !made.ok())
            return Error{made.error()};
        return std::unique_ptr<RegistryKey>(std::make_unique<AutostartKey>(autostartFolder()));
    }
    Result<const RegDocument*> document = current();
    if (!document.ok())
        return Error{document.error()};
    // A key also exists through its subkeys: with only "\A\B" stored, creating "\A" writes
    // nothing.
    if (!document.value()->hasKey(sectionOf(path))) {
        if (Result<> saved = change([&](RegDocument& changed) { changed.sectionFor(sectionOf(path)); }); !saved.ok())
            return Error{saved.error()};
    }
    return std::unique_ptr<RegistryKey>(std::make_unique<SectionKey>(*this, sectionOf(path)));
}

Result<> RegFileRegistry::deleteKey(const std::string& path) {
    if (isRunKey(path))
        return Error{autostartFolder() + " holds the autostart entries of other programs too; it is not deleted"};
    Result<const RegDocument*> document = current();
    if (!document.ok())
        return Error{document.error()};
    // Deleting a key that does not exist succeeds and leaves the file untouched.
    if (!document.value()->hasKey(sectionOf(path)))
        return {};
    return change([&](RegDocument& changed) { changed.removeKey(sectionOf(path)); });
}

} // namespace swivelton
