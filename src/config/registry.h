#pragma once

#include "config/result.h"

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

// A hierarchical store of named, typed values (text and 32-bit integers) under keys, all below one root.
// Key paths begin with a backslash and are taken from the root, for example "\Software\Swivelton".
namespace swivelton {

// A value to write: text or a 32-bit integer.
struct RegistryValue {
    std::string name;
    std::variant<std::string, std::uint32_t> data;
};

// An open key. Destroying the handle releases it.
class RegistryKey {
public:
    virtual ~RegistryKey() = default;

    // An absent value reads as empty text.
    virtual Result<std::string> readString(const std::string& name) = 0;
    // An absent value, or one that holds text, is an error.
    virtual Result<std::uint32_t> readInteger(const std::string& name) = 0;
    virtual Result<bool> valueExists(const std::string& name) = 0;
    virtual Result<> writeString(const std::string& name, const std::string& data) = 0;
    virtual Result<> writeInteger(const std::string& name, std::uint32_t data) = 0;
    // Deleting an absent value succeeds.
    virtual Result<> deleteValue(const std::string& name) = 0;

    // Writes the values as one change where the store can; by default one after the other.
    virtual Result<> writeValues(const std::vector<RegistryValue>& values) {
        for (const RegistryValue& value : values) {
            const Result<> written = std::holds_alternative<std::string>(value.data)
                                         ? writeString(value.name, std::get<std::string>(value.data))
                                         : writeInteger(value.name, std::get<std::uint32_t>(value.data));
            if (!written.ok())
                return written;
        }
        return {};
    }
};

class Registry {
public:
    virtual ~Registry() = default;

    // A null handle when the key does not exist; it is not created.
    virtual Result<std::unique_ptr<RegistryKey>> openKey(const std::string& path) = 0;
    // Opens the key, creating it first when it does not exist.
    virtual Result<std::unique_ptr<RegistryKey>> createKey(const std::string& path) = 0;
    // Deletes the key with all its values and subkeys. Deleting an absent key succeeds.
    virtual Result<> deleteKey(const std::string& path) = 0;
};

} // namespace swivelton
