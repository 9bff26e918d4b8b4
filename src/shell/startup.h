#pragma once

#include <string>

namespace swivelton {

// Runs one instance on the configuration named by commandLineText (empty: none named) until it ends.
// Needs a QApplication. Every orderly end returns 0.
int RunInstance(const std::string& commandLineText);

} // namespace swivelton
