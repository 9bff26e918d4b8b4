/*
 * Builds the translated message for a CoreError: the kind picks the text, and subject and number
 * fill its places where it has them. The English text under the context "CoreError" is the key to
 * its translation. A changed wording therefore needs its translation entry changed as well, or the
 * English text is shown.
 */
#include "gui/common/core_error_text.h"

#include <QCoreApplication>

namespace swivelton {

// Every argument in one arg() call, so that a path or title holding "%2" stays as it is.
QString coreErrorText(const CoreError& error) {
    // Read as UTF-8: bytes that are not valid come out as replacement characters, so such a path
    // is still shown, though not exactly.
    const QString subject = QString::fromStdString(error.subject);
    switch (error.kind) {
    case CoreError::Kind::RegistryAccess:
        return QCoreApplication::translate("CoreError", "Error accessing registry.");
    case CoreError::Kind::SettingsKeyNotCreated:
        return QCoreApplication::translate("CoreError", "Error: Failed to create registry key %1.").arg(subject);
    case CoreError::Kind::SettingsNotWritten:
        return QCoreApplication::translate("CoreError", "Error fixing Swivelton global registry settings.");
    case CoreError::Kind::LastFileNotSaved:
        return QCoreApplication::translate("CoreError", "Error accessing registry to save last file used: %1")
            .arg(subject);
    case CoreError::Kind::FileNotWritten:
        return QCoreApplication::translate("CoreError", "Unable to write to %1").arg(subject);
    case CoreError::Kind::StartCommandNotText:
        // The pieces join into one string before the call, so the space at the end of a piece is
        // part of the text.
        return QCoreApplication::translate("CoreError",
                                           "%1 cannot start at login: its path or the program's is not valid UTF-8, "
                                           "and a login entry holds UTF-8 text only. Rename the file to have it start "
                                           "at login.")
            .arg(subject);
    case CoreError::Kind::ProcessNotTerminated:
        // A title "a%2" with pid 41 gives 'a%2' (pid #41); two chained arg() calls would fill the
        // title's %2 too and give 'a41' (pid #41).
        return QCoreApplication::translate("CoreError", "Error: could not terminate '%1' (pid #%2).")
            .arg(subject, QString::number(error.number));
    case CoreError::Kind::TerminationFailed:
        return QCoreApplication::translate("CoreError", "Error: exception trying to terminate process.");
    case CoreError::Kind::ClosedProgramsNotRecorded:
        return QCoreApplication::translate("CoreError",
                                           "Could not write down how to start the programs again, so they were left "
                                           "running: %1")
            .arg(subject);
    case CoreError::Kind::ClosedProgramsUnreadable:
        return QCoreApplication::translate("CoreError",
                                           "The record of what Off closed is damaged, so nothing was started from "
                                           "it: %1")
            .arg(subject);
    case CoreError::Kind::PausedProcessesNotRecorded:
        return QCoreApplication::translate("CoreError",
                                           "Could not write down which processes to pause, so they were left "
                                           "running: %1")
            .arg(subject);
    case CoreError::Kind::LinesCut:
        // translate() takes the count as an int, puts it in place of %n and picks the plural form
        // a loaded translation has for it; arg() then fills %1. With no translation loaded, a
        // number of 3 begins the text with "3 line(s)".
        return QCoreApplication::translate("CoreError",
                                           "%n line(s) of the configuration are longer than 2,047 characters and were "
                                           "cut there, so they may not match or start what they should (the first: "
                                           "%1). Shorten them in the options window.",
                                           nullptr, static_cast<int>(error.number))
            .arg(subject);
    case CoreError::Kind::TreeNotPausedWhole:
        return QCoreApplication::translate("CoreError",
                                           "Error: could not pause all of '%1' (pid #%2) and the processes it "
                                           "started: some of them keep running.")
            .arg(subject, QString::number(error.number));
    }
    // Reached only for a value the switch does not list; the caller then gets a null string. A new
    // kind needs its own case above.
    return {};
}

} // namespace swivelton
