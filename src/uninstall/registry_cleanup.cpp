/*
 * Removes the numbered autostart values, then the settings key, and separately tidies the files
 * left around a store that no longer exists.
 */
#include "uninstall/registry_cleanup.h"

#include <filesystem>
#include <string>

namespace swivelton::uninstall {

namespace {

constexpr int RunValueCount = 40;
constexpr char RunKey[] = R"(\Software\Microsoft\Windows\CurrentVersion\Run)";
constexpr char RunMinusKey[] = R"(\Software\Microsoft\Windows\CurrentVersion\Run-)";
constexpr char SettingsKey[] = R"(\Software\Swivelton)";

// A key that is not there is not created.
Result<> deleteValueOfExistingKey(Registry& registry, const char* keyPath, const std::string& valueName) {
    Result<std::unique_ptr<RegistryKey>> key = registry.openKey(keyPath);
    if (!key.ok())
        return Error{key.error()};
    // A null key in a successful result means the key is absent, which counts as done.
    return key.value() ? key.value()->deleteValue(valueName) : Result<>();
}

} // namespace

Result<> removeRegistrySettings(Registry& registry) {
    // Swivelton1 is tried in Run and Run-, then Swivelton2, and so on. The settings key comes
    // last, so an error in this loop leaves the settings in place.
    for (int n = 1; n <= RunValueCount; ++n) {
        const std::string valueName = "Swivelton" + std::to_string(n);
        for (const char* keyPath : {RunKey, RunMinusKey}) {
            if (Result<> deleted = deleteValueOfExistingKey(registry, keyPath, valueName); !deleted.ok())
                return deleted;
        }
    }
    return registry.deleteKey(SettingsKey);
}

void removeStoreLeftovers(const std::string& storeFile) {
    std::error_code error;
    // When the check itself fails, the store may still exist, so its lock file stays.
    if (std::filesystem::exists(storeFile, error) || error)
        return;
    std::filesystem::remove(storeFile + ".lock", error);
    // Fails, as it should, while another file is there.
    std::filesystem::remove(std::filesystem::path(storeFile).parent_path(), error);
}

} // namespace swivelton::uninstall
