#pragma once

#include "config/registry.h"

#include <functional>
#include <memory>
#include <string>

namespace swivelton {

class RegDocument;

// The registry of one user, kept under $XDG_CONFIG_HOME:
// - every key in swivelton/registry.reg, REGEDIT4 text that people and tools can read and write;
// - the start-with-login key \Software\Microsoft\Windows\CurrentVersion\Run as the folder autostart/, one desktop
//   entry per value (see AutostartKey).
// The file is parsed once and read again only when it has changed on disk. Each change holds an flock on
// registry.reg.lock beside it while it re-reads, modifies and writes the file (at once and atomically), so instances
// that change it at the same time keep each other's changes and none leaves a torn file. Lines this program does not
// understand are kept byte for byte. A registry.reg that is not REGEDIT4 is an error and is renamed to
// registry.reg.broken-YYYYMMDD-HHMMSS, never overwritten.
class RegFileRegistry : public Registry {
public:
    explicit RegFileRegistry(std::string configHome);
    ~RegFileRegistry() override;

    Result<std::unique_ptr<RegistryKey>> openKey(const std::string& path) override;
    Result<std::unique_ptr<RegistryKey>> createKey(const std::string& path) override;
    // The start-with-login key holds other programs' autostart entries too: it cannot be deleted, and deleting a key
    // above it leaves it alone.
    Result<> deleteKey(const std::string& path) override;

    std::string storeFile() const;
    // The file that holds a value of the start-with-login key.
    std::string autostartFileOf(const std::string& valueName) const;

private:
    class SectionKey;

    struct Cache;

    // The store as it is now on disk; valid until the next call.
    Result<const RegDocument*> current();
    // Applies edit to the store under the lock and writes it back.
    Result<> change(const std::function<void(RegDocument&)>& edit);
    std::string autostartFolder() const;

    std::string m_configHome;
    std::unique_ptr<Cache> m_cache;
};

} // namespace swivelton
