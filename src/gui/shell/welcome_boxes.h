#pragma once

#include "config/global_settings.h"

#include <QCoreApplication>
#include <QString>

namespace swivelton {

// The first-run welcome and the new-feature blurb as plain message boxes, until their own windows exist.
class WelcomeBoxes : public WelcomeWindows {
    Q_DECLARE_TR_FUNCTIONS(WelcomeBoxes)
public:
    // endRequested: once set (the program is ending), no further box is shown.
    explicit WelcomeBoxes(const bool& endRequested);

    void showWelcome() override;

    // The two texts, their paragraphs joined so that the box wraps them.
    static QString welcomeText();
    static QString blurbText();

private:
    const bool& m_endRequested;
};

} // namespace swivelton
