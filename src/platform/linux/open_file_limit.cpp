/*
 * Records the limits in force at the first raise, then lifts the soft one to the hard one.
 */
#include "platform/linux/open_file_limit.h"

#include <optional>

namespace swivelton {

namespace {

std::optional<rlimit> startingLimit;

rlimit currentLimit() {
    rlimit files{};
    ::getrlimit(RLIMIT_NOFILE, &files);
    return files;
}

} // namespace

void raiseOpenFileLimit() {
    rlimit files = currentLimit();
    // Only the first call records; a later one would see the raised limit.
    if (!startingLimit)
        startingLimit = files;
    if (files.rlim_cur >= files.rlim_max)
        return;
    files.rlim_cur = files.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &files);
}

rlimit startingOpenFileLimit() {
    return startingLimit ? *startingLimit : currentLimit();
}

} // namespace swivelton
