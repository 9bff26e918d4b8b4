#pragma once

namespace swivelton::uninstall {

// Call before the application object exists: a start where no window can be opened (no display set, or one that
// cannot be reached) then ends with one line on standard error and exit code 1 instead of Qt's abort. Does nothing
// when QT_QPA_PLATFORM names a platform, which then reports for itself.
void ExitCleanlyWithoutDisplay();

// Call once the application object exists: Qt's messages go their usual way again.
void EndDisplayCheck();

// The application's name (the caption of its messages) and the icon of its windows.
void SetUpApplication();

} // namespace swivelton::uninstall
