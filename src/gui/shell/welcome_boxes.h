#pragma once

#include "config/global_settings.h"

namespace swivelton {

// The first-run welcome and the new-feature blurb as plain message boxes, until their own windows exist.
class WelcomeBoxes : public WelcomeWindows {
public:
    // endRequested: once set (the program is ending), no further box is shown.
    explicit WelcomeBoxes(const bool& endRequested);

    void showWelcome() override;

private:
    const bool& m_endRequested;
};

} // namespace swivelton
