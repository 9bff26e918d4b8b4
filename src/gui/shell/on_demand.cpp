/*
 * Forwards help and start-note calls to windows that OnDemand builds at the first call needing
 * one.
 */
#include "gui/shell/on_demand.h"

#include "gui/common/help_window.h"
#include "gui/editor/start_at_login_note.h"

namespace swivelton {

OnDemandHelp::OnDemandHelp(const QString& dataFolder)
    : m_dataFolder(dataFolder), m_window([this] { return std::make_unique<HelpWindow>(m_dataFolder); }) {}

// Defined here because destroying the window needs the complete HelpWindow, which the header only
// declares.
OnDemandHelp::~OnDemandHelp() = default;

bool OnDemandHelp::available() const {
    // built() leaves an unbuilt window unbuilt, where -> would create it just to answer.
    if (const HelpWindow* window = m_window.built())
        return window->available();
    return HelpWindow::pagesAvailable(m_dataFolder);
}

void OnDemandHelp::openTopic(int contextNumber) {
    m_window->openTopic(contextNumber);
}

void OnDemandHelp::openContents() {
    m_window->openContents();
}

OnDemandStartNote::OnDemandStartNote() : m_note([] { return std::make_unique<StartAtLoginNote>(); }) {}

OnDemandStartNote::~OnDemandStartNote() = default;

bool OnDemandStartNote::confirmNewStartEntry(const std::string& location) {
    return m_note->confirmNewStartEntry(location);
}

} // namespace swivelton
