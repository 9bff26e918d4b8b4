#pragma once

#include "gui/common/toggle_state.h"

#include <string>

namespace swivelton {

// What the options window's menus and buttons ask of the rest of the program: the instance's state commands, one
// line run or terminated at once, and the windows it opens.
class OptionsCommands {
public:
    virtual ~OptionsCommands() = default;
    // Each runs as a walk of its own, after any walk that runs.
    virtual void runNow() = 0;
    virtual void terminateNow() = 0;
    // Sets the state without running or terminating anything.
    virtual void setState(ToggleState state) = 0;
    // Offers to save changes, then ends the program.
    virtual void shutDown() = 0;
    // Called inside a walk of the window's own.
    virtual void runLineNow(const std::string& line) = 0;
    // The line comes back rewritten where learning mode settled its mode. Called inside a walk of the window's own.
    virtual std::string terminateLineNow(const std::string& line) = 0;
    virtual void showAbout() = 0;
    virtual void openBrowseKill() = 0;
};

} // namespace swivelton
