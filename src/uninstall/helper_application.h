#pragma once

namespace swivelton::uninstall {

// The installed file name, which starts each line the helper writes to standard error.
inline constexpr char HelperProgramName[] = "swivelton-registry-uninstall";

// The application's name (the caption of its messages) and the icon of its windows.
void setUpApplication();

} // namespace swivelton::uninstall
