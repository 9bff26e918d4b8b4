#pragma once

#include "config/registry.h"

#include <string>

namespace swivelton {

// The key of start-with-login commands as an XDG autostart folder: value N is the file N.desktop, its data the
// entry's Exec value. A missing file reads as empty text; deleting a value deletes its file.
class AutostartKey : public RegistryKey {
public:
    explicit AutostartKey(std::string folder);

    Result<std::string> readString(const std::string& name) override;
    Result<std::uint32_t> readInteger(const std::string& name) override;
    Result<bool> valueExists(const std::string& name) override;
    // A file there that this program did not write (say, one without Exec) is kept aside as
    // N.desktop.replaced-YYYYMMDD-HHMMSS first, so nothing of the user's is lost.
    Result<> writeString(const std::string& name, const std::string& data) override;
    Result<> writeInteger(const std::string& name, std::uint32_t data) override;
    Result<> deleteValue(const std::string& name) override;

private:
    Result<std::string> fileOf(const std::string& name) const;

    std::string m_folder;
};

} // namespace swivelton
