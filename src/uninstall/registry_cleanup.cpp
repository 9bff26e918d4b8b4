#include "uninstall/registry_cleanup.h"

#include "uninstall/registry_document.h"
#include "uninstall/store_file.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <optional>
#include <unistd.h>

namespace swivelton::uninstall {

namespace {

constexpr int RunValueCount = 40;
constexpr char RunMinusKey[] = R"(HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Run-)";
constexpr char SettingsKey[] = R"(HKEY_LOCAL_MACHINE\Software\Swivelton)";

// A value of the Run key is an autostart entry file; one that is not there is passed over.
Result<> deleteAutostartEntry(const std::string& configHome, const std::string& valueName) {
    const std::string path = configHome + "/autostart/" + valueName + ".desktop";
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        return Error{"cannot delete " + path + ": " + std::strerror(errno)};
    return Success();
}

} // namespace

std::string ConfigHome() {
    const QString configured = qEnvironmentVariable("XDG_CONFIG_HOME");
    const QString home = QDir::isAbsolutePath(configured) ? configured : QDir::homePath() + QStringLiteral("/.config");
    return QFile::encodeName(home).toStdString();
}

Result<> RemoveRegistrySettings(const std::string& configHome) {
    const std::string storePath = configHome + "/swivelton/registry.reg";
    Result<std::optional<std::string>> store = ReadStoreFile(storePath);
    if (!store)
        return Error{store.error()};
    std::optional<RegistryDocument> document;
    if (store.value()) {
        Result<RegistryDocument> parsed = RegistryDocument::parse(*store.value());
        if (!parsed)
            return Error{storePath + ": " + parsed.error()};
        document = std::move(parsed).value();
    }

    Result<> outcome = Success();
    bool changed = false;
    for (int n = 1; n <= RunValueCount && outcome; ++n) {
        const std::string valueName = "Swivelton" + std::to_string(n);
        outcome = deleteAutostartEntry(configHome, valueName);
        if (outcome && document)
            changed = document->removeValue(RunMinusKey, valueName) || changed;
    }
    if (outcome && document)
        changed = document->removeKeyTree(SettingsKey) || changed;
    // What was removed before an error stays removed.
    if (changed) {
        if (Result<> written = ReplaceFileAtomically(storePath, document->text()); !written)
            return written;
    }
    return outcome;
}

} // namespace swivelton::uninstall
