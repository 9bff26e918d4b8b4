#pragma once

#include "config/registry.h"

#include <memory>

namespace swivelton::testing {

// A registry that passes everything to a real one but can be told to fail creating keys or changing values, the
// way a store on a read-only disk does.
class FaultyRegistry : public Registry {
public:
    explicit FaultyRegistry(Registry& inner) : m_inner(inner) {}

    bool failCreate = false;
    bool failChanges = false;

    Result<std::unique_ptr<RegistryKey>> openKey(const std::string& path) override {
        return wrapped(m_inner.openKey(path));
    }
    Result<std::unique_ptr<RegistryKey>> createKey(const std::string& path) override {
        if (failCreate)
            return Error{"read-only"};
        return wrapped(m_inner.createKey(path));
    }
    Result<> deleteKey(const std::string& path) override {
        return failChanges ? Error{"read-only"} : m_inner.deleteKey(path);
    }

private:
    class Key : public RegistryKey {
    public:
        Key(std::unique_ptr<RegistryKey> inner, const bool& failChanges)
            : m_inner(std::move(inner)), m_failChanges(failChanges) {}
        Result<std::string> readString(const std::string& name) override { return m_inner->readString(name); }
        Result<std::uint32_t> readInteger(const std::string& name) override { return m_inner->readInteger(name); }
        Result<bool> valueExists(const std::string& name) override { return m_inner->valueExists(name); }
        Result<> writeString(const std::string& name, const std::string& data) override {
            return m_failChanges ? Error{"read-only"} : m_inner->writeString(name, data);
        }
        Result<> writeInteger(const std::string& name, std::uint32_t data) override {
            return m_failChanges ? Error{"read-only"} : m_inner->writeInteger(name, data);
        }
        Result<> deleteValue(const std::string& name) override {
            return m_failChanges ? Error{"read-only"} : m_inner->deleteValue(name);
        }

    private:
        std::unique_ptr<RegistryKey> m_inner;
        const bool& m_failChanges;
    };

    Result<std::unique_ptr<RegistryKey>> wrapped(Result<std::unique_ptr<RegistryKey>> key) {
        if (!key.ok() || !key.value())
            return key;
        return std::unique_ptr<RegistryKey>(std::make_unique<Key>(std::move(key.value()), failChanges));
    }

    Registry& m_inner;
};

} // namespace swivelton::testing
