#pragma once

#include "config/global_settings.h"

namespace swivelton {

// A new user's first start: the welcome window, then the word on where to begin and on AutoAdd.
class FirstRunWelcome : public WelcomeWindows {
public:
    // endRequested: once set (the program is ending), no further window is shown.
    explicit FirstRunWelcome(const bool& endRequested);

    void showWelcome() override;

private:
    const bool& m_endRequested;
};

} // namespace swivelton
