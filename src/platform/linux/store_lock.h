#pragma once

#include "config/result.h"

#include <memory>
#include <string>

namespace swivelton {

// An flock on a lock file, held for as long as the object lives; the kernel drops it when the process ends in any
// way. Every change of a shared store file is made under it. The lock file is never followed through a link.
class StoreLock {
public:
    // Waits a few seconds at most: long enough for another instance's save, short enough that a hung one cannot
    // stop ours for good.
    static Result<std::unique_ptr<StoreLock>> take(const std::string& path);
    ~StoreLock();
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

    // Removes the lock file while the lock is held; whoever waits on it then takes the lock of a new one.
    Result<> removeFile();

private:
    StoreLock(int fd, std::string path) : m_fd(fd), m_path(std::move(path)) {}
    int m_fd;
    std::string m_path;
};

} // namespace swivelton
