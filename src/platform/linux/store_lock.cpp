/*
 * Takes an exclusive flock on a file, polling until it succeeds or a deadline passes, and hands it
 * out as an object whose destruction releases it. Because a holder may unlink the file while
 * others wait, a lock counts only once the path is seen to still name the locked inode; otherwise
 * take opens the path again.
 */
#include "platform/linux/store_lock.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace swivelton {

namespace {

constexpr auto LockWait = std::chrono::seconds(5);

} // namespace

Result<std::unique_ptr<StoreLock>> StoreLock::take(const std::string& path) {
    const auto deadline = std::chrono::steady_clock::now() + LockWait;
    for (;;) {
        // Not blocking: a FIFO there would hold the open for ever.
        const int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
        if (fd < 0)
            return Error{"cannot open " + path + ": " + std::strerror(errno)};
        // From here the object owns the descriptor, so each return and each new round closes it.
        auto lock = std::unique_ptr<StoreLock>(new StoreLock(fd, path));
        struct stat held {};
        if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode))
            return Error{path + " is not a regular file"};
        // LOCK_NB with a short sleep, because a blocking flock could not keep to the deadline.
        while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK && errno != EINTR)
                return Error{"cannot lock " + path + ": " + std::strerror(errno)};
            if (std::chrono::steady_clock::now() >= deadline)
                return Error{path + " stayed locked by another instance"};
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Its holder may have removed the file meanwhile: the lock is only one while the path names what it locks.
        struct stat named {};
        if (::lstat(path.c_str(), &named) == 0 && named.st_dev == held.st_dev && named.st_ino == held.st_ino)
            return lock;
        // The deadline is shared by all rounds, so repeated replacement of the file cannot extend
        // the wait.
        if (std::chrono::steady_clock::now() >= deadline)
            return Error{path + " stayed locked by another instance"};
    }
}

Result<> StoreLock::removeFile() {
    if (::unlink(m_path.c_str()) != 0 && errno != ENOENT)
        return Error{"cannot remove " + m_path + ": " + std::strerror(errno)};
    return {};
}

// Closing gives up the flock; the file stays unless removeFile was called.
StoreLock::~StoreLock() {
    ::close(m_fd);
}

} // namespace swivelton
