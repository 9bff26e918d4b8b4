#pragma once

#include <QString>

namespace swivelton::uninstall {

// What one run of the helper does, chosen by the whole argument text with case significant.
enum class HelperMode {
    Upgrade,            // "unload": delete the program in the current folder, ask nothing
    UninstallAndDelete, // "kill": the uninstall question, and either answer deletes the program beside the helper
    ShowUsage,          // "--help" or "-h": print the usage text, open no window
    Uninstall,          // anything else: the uninstall question only
};

// The arguments after the program name joined with single blanks, so an unquoted path with blanks stays whole.
QString argumentText(int argc, const char* const argv[]);

HelperMode modeOf(const QString& argumentText);

// What --help prints.
QString usageText();

} // namespace swivelton::uninstall
