#pragma once

#include "config/registry.h"

#include <string>

namespace swivelton {

class RegDocument;

// The registry of one user, kept under $XDG_CONFIG_HOME:
// - every key in swivelton/registry.reg, REGEDIT4 text that people and tools can read and write;
// - the start-with-login key \Software\Microsoft\Windows\CurrentVersion\Run as the folder autostart/, one desktop
//   entry per value (see AutostartKey).
// Each change re-reads the file and writes it back at once and atomically, so instances that change it one after
// the other keep each other's changes and none leaves a torn file. A registry.reg that does not parse is an error
// and is renamed to registry.reg.broken-YYYYMMDD-HHMMSS, never overwritten.
class RegFileRegistry : public Registry {
public:
    explicit RegFileRegistry(std::string configHome);

    Result<std::unique_ptr<RegistryKey>> openKey(const std::string& path) override;
    Result<std::unique_ptr<RegistryKey>> createKey(const std::string& path) override;

    std::string storeFile() const;
    // The file that holds a value of the start-with-login key.
    std::string autostartFileOf(const std::string& valueName) const;

private:
    class SectionKey;

    // The store as it is now, and writing it back.
    Result<RegDocument> load();
    Result<> save(const RegDocument& document);
    std::string autostartFolder() const;

    std::string m_configHome;
};

} // namespace swivelton
