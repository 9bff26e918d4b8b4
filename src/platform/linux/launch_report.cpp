#include "platform/linux/launch_report.h"

#include <cstdio>

namespace swivelton {

void ReportLaunchProblem(const std::string& text) {
    std::fprintf(stderr, "swivelton: %s\n", text.c_str());
}

} // namespace swivelton
