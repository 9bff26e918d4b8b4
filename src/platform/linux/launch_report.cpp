/*
 * Writes a problem to standard error, one line per call.
 */
#include "platform/linux/launch_report.h"

#include <cstdio>

namespace swivelton {

void reportLaunchProblem(const std::string& text) {
    std::fprintf(stderr, "swivelton: %s\n", text.c_str());
}

} // namespace swivelton
