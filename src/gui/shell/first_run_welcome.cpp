/*
 * Shows the welcome window, then the AutoAdd advert, testing the caller's live flag before each so
 * that an ending program opens neither.
 */
#include "gui/shell/first_run_welcome.h"

#include "gui/editor/auto_add_advert.h"
#include "gui/shell/welcome_window.h"

namespace swivelton {

FirstRunWelcome::FirstRunWelcome(const bool& endRequested) : m_endRequested(endRequested) {}

void FirstRunWelcome::showWelcome() {
    if (m_endRequested)
        return;
    WelcomeWindow().present();
    if (!m_endRequested)
        AutoAddAdvert().showAdvert();
}

} // namespace swivelton
