#pragma once

#include <sys/resource.h>

namespace swivelton {

// The program keeps a descriptor open for each process it knows, and waits with poll(), never select(): at start it
// raises its soft limit of open files to the hard limit. The programs it starts get the limit it started with, as
// they may use select(), which cannot watch a descriptor of 1024 or above.
void raiseOpenFileLimit();

// The limit the program started with: the current one until it was raised.
rlimit startingOpenFileLimit();

} // namespace swivelton
