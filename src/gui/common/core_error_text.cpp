#include "gui/common/core_error_text.h"

#include <QCoreApplication>

namespace swivelton {

// Every argument in one arg() call, so that a path or title holding "%2" stays as it is.
QString coreErrorText(const CoreError& error) {
    const QString subject = QString::fromStdString(error.subject);
    switch (error.kind) {
    case CoreError::Kind::RegistryAccess:
        return QCoreApplication::translate("CoreError", "Error accessing registry.");
    case CoreError::Kind::SettingsKeyNotCreated:
        return QCoreApplication::translate("CoreError", "Error: Failed to create registry key %1.").arg(subject);
    case CoreError::Kind::SettingsNotWritten:
        return QCoreApplication::translate("CoreError", "Error fixing Swivelton global registry settings.");
    case CoreError::Kind::LastFileNotSaved:
        return QCoreApplication::translate("CoreError", "Error accessing registry to save last file used.");
    case CoreError::Kind::ListTruncated:
        return QCoreApplication::translate("CoreError", "Only the first %1 items of [%2] in %3 were loaded.")
            .arg(QString::number(error.number), QString::fromStdString(error.list), subject);
    case CoreError::Kind::FileNotWritten:
        return QCoreApplication::translate("CoreError", "Unable to write to %1").arg(subject);
    case CoreError::Kind::ProcessNotTerminated:
        return QCoreApplication::translate("CoreError", "Error: could not terminate '%1' (pid #%2).")
            .arg(subject, QString::number(error.number));
    case CoreError::Kind::TerminationFailed:
        return QCoreApplication::translate("CoreError", "Error: exception trying to terminate process.");
    }
    return {};
}

} // namespace swivelton
