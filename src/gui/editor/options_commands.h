#pragma once

#include "gui/common/toggle_state.h"

#include <string>

namespace swivelton {

// What the options window's menus ask of the rest of the program: the tray's state commands, and one line run
// or terminated at once. Each is called as a walk of its own (never inside another walk).
class OptionsCommands {
public:
    virtual ~OptionsCommands() = default;
    virtual void runNow() = 0;
    virtual void terminateNow() = 0;
    // Sets the state without running or terminating anything.
    virtual void setState(ToggleState state) = 0;
    // Offers to save changes, then ends the program.
    virtual void shutDown() = 0;
    virtual void runLineNow(const std::string& line) = 0;
    // The line comes back rewritten where learning mode settled its mode.
    virtual std::string terminateLineNow(const std::string& line) = 0;
    virtual void showAbout() = 0;
};

} // namespace swivelton
