#pragma once

#include <string>

namespace swivelton {

// A launch that failed, or a window size that could not be applied, is no message box of ours; people who start
// the program from a terminal see the reason there.
void reportLaunchProblem(const std::string& text);

} // namespace swivelton
