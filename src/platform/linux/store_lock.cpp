#include "platform/linux/store_lock.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace swivelton {

namespace {

constexpr auto LockWait = std::chrono::seconds(5);

} // namespace

Result<std::unique_ptr<StoreLock>> StoreLock::take(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return Error{"cannot open " + path + ": " + std::strerror(errno)};
    auto lock = std::unique_ptr<StoreLock>(new StoreLock(fd));
    const auto deadline = std::chrono::steady_clock::now() + LockWait;
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR)
            return Error{"cannot lock " + path + ": " + std::strerror(errno)};
        if (std::chrono::steady_clock::now() >= deadline)
            return Error{path + " stayed locked by another instance"};
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return lock;
}

StoreLock::~StoreLock() {
    ::close(m_fd);
}

} // namespace swivelton
