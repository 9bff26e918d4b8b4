#pragma once

#include "config/result.h"

#include <memory>
#include <string>

namespace swivelton {

// An flock on a lock file, held for as long as the object lives; the kernel drops it when the process ends in any
// way. Every change of a shared store file is made under it.
class StoreLock {
public:
    // Waits a few seconds at most: long enough for another instance's save, short enough that a hung one cannot
    // stop ours for good.
    static Result<std::unique_ptr<StoreLock>> take(const std::string& path);
    ~StoreLock();
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

private:
    explicit StoreLock(int fd) : m_fd(fd) {}
    int m_fd;
};

} // namespace swivelton
