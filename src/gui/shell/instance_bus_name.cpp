/*
 * Turns a configuration file's path into a bus name; the hash sees only bytes, so two spellings of
 * one file share a name only after canonicalConfigurationPath.
 */
#include "gui/shell/instance_bus_name.h"

#include <QCryptographicHash>

#include <filesystem>

namespace swivelton {

namespace {

constexpr int HashBytes = 8;

} // namespace

QString configurationKey(const std::string& canonicalPath) {
    const QByteArray hash =
        QCryptographicHash::hash(QByteArray::fromStdString(canonicalPath), QCryptographicHash::Sha256);
    return QString::fromLatin1(hash.left(HashBytes).toHex());
}

QString instanceBusName(const std::string& canonicalPath) {
    // The "c" keeps the last element from starting with a digit, which D-Bus forbids.
    return InstanceBus::GeneralName + QStringLiteral(".c") + configurationKey(canonicalPath);
}

std::string canonicalConfigurationPath(const std::string& file) {
    std::error_code error;
    const std::filesystem::path real = std::filesystem::canonical(file, error);
    if (!error)
        return real.string();
    // canonical() fails for a missing file; this fallback leaves symbolic links unresolved.
    return std::filesystem::absolute(file, error).lexically_normal().string();
}

} // namespace swivelton
