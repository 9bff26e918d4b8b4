#pragma once

#include <string>
#include <vector>

namespace swivelton {

class Platform;

// The Off walk, then program with its arguments (no shell) until it ends, then the On walk: each walk through the
// instance that runs file if there is one, else here. Returns the program's exit status as a shell reports it. A
// termination signal while the program runs goes on to it; one during Off stops that walk and nothing more
// happens (128 + its number).
int runDuring(const std::string& file, const std::vector<std::string>& program, Platform& platform, char* programName);

} // namespace swivelton
