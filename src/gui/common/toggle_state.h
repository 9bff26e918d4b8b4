#pragma once

namespace swivelton {

// The two states the tray toggles between: On after the Run list was started, Off after the Terminate list.
enum class ToggleState { On, Off };

} // namespace swivelton
