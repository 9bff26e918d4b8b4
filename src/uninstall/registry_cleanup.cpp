#include "uninstall/registry_cleanup.h"

#include "uninstall/registry_document.h"
#include "uninstall/store_file.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <unistd.h>

namespace swivelton::uninstall {

namespace {

constexpr int RunValueCount = 40;
constexpr char RunMinusKey[] = R"(HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Run-)";
constexpr char SettingsKey[] = R"(HKEY_LOCAL_MACHINE\Software\Swivelton)";

// A value of the Run key is an autostart entry file; one that is not there is passed over.
bool deleteAutostartEntry(const std::string& configHome, const std::string& valueName) {
    const std::string path = configHome + "/autostart/" + valueName + ".desktop";
    return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

} // namespace

std::string ConfigHome() {
    const QString configured = qEnvironmentVariable("XDG_CONFIG_HOME");
    const QString home = QDir::isAbsolutePath(configured) ? configured : QDir::homePath() + QStringLiteral("/.config");
    return QFile::encodeName(home).toStdString();
}

bool RemoveRegistrySettings(const std::string& configHome) {
    const std::string storePath = configHome + "/swivelton/registry.reg";
    const StoreContent store = ReadStoreFile(storePath);
    std::optional<RegistryDocument> document;
    if (store.status == StoreContent::Status::Read)
        document = RegistryDocument::parse(store.text);
    if (store.status == StoreContent::Status::Unreadable || (store.status == StoreContent::Status::Read && !document))
        return false;

    bool ok = true;
    bool changed = false;
    for (int n = 1; n <= RunValueCount && ok; ++n) {
        const std::string valueName = "Swivelton" + std::to_string(n);
        ok = deleteAutostartEntry(configHome, valueName);
        if (ok && document)
            changed = document->removeValue(RunMinusKey, valueName) || changed;
    }
    if (ok && document)
        changed = document->removeKeyTree(SettingsKey) || changed;
    // What was removed before an error stays removed.
    if (changed && !ReplaceFileAtomically(storePath, document->text()))
        return false;
    return ok;
}

} // namespace swivelton::uninstall
