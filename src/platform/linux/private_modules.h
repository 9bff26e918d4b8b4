#pragma once

#include <string>

namespace swivelton {

// Where a module of the program's own (loaded with dlopen, never linked) is: in the installed private folder when
// the executable sits in an installed layout, else beside the executable (a build tree).
std::string privateModulePath(const char* fileName);

} // namespace swivelton
