#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

// A hierarchical store of named, typed values (text and 32-bit integers) under keys, all below one root.
// Key paths begin with a backslash and are taken from the root, for example "\Software\Swivelton".
namespace swivelton {

struct RegistryError {
    std::string reason;
};

// The outcome of a registry operation: its value, or why it failed.
template <typename T = std::monostate> class [[nodiscard]] RegistryResult {
public:
    RegistryResult() requires std::is_same_v<T, std::monostate>
    = default;
    RegistryResult(T value) : m_outcome(std::move(value)) {}
    RegistryResult(RegistryError error) : m_outcome(std::move(error)) {}

    bool ok() const { return m_outcome.index() == 0; }
    T& value() { return std::get<0>(m_outcome); }
    const T& value() const { return std::get<0>(m_outcome); }
    const std::string& error() const { return std::get<1>(m_outcome).reason; }

private:
    std::variant<T, RegistryError> m_outcome;
};

// An open key. Destroying the handle releases it.
class RegistryKey {
public:
    virtual ~RegistryKey() = default;

    // An absent value reads as empty text.
    virtual RegistryResult<std::string> readString(const std::string& name) = 0;
    // An absent value, or one that holds text, is an error.
    virtual RegistryResult<std::uint32_t> readInteger(const std::string& name) = 0;
    virtual RegistryResult<bool> valueExists(const std::string& name) = 0;
    virtual RegistryResult<> writeString(const std::string& name, const std::string& data) = 0;
    virtual RegistryResult<> writeInteger(const std::string& name, std::uint32_t data) = 0;
    // Deleting an absent value succeeds.
    virtual RegistryResult<> deleteValue(const std::string& name) = 0;
};

class Registry {
public:
    virtual ~Registry() = default;

    // A null handle when the key does not exist; it is not created.
    virtual RegistryResult<std::unique_ptr<RegistryKey>> openKey(const std::string& path) = 0;
    // Opens the key, creating it first when it does not exist.
    virtual RegistryResult<std::unique_ptr<RegistryKey>> createKey(const std::string& path) = 0;
    // Deletes the key with its values and subkeys; deleting an absent key succeeds.
    virtual RegistryResult<> deleteKey(const std::string& path) = 0;
};

} // namespace swivelton
