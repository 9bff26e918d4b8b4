/*
 * Reads the store into memory in one go and writes it back by swapping in a finished temporary
 * file. Descriptor closes what was opened on each early return, and system failures come back as
 * errors with the errno text.
 */
#include "uninstall/store_file.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace swivelton::uninstall {

namespace {

// Owns one file descriptor; a negative number stands for a failed open. It cannot be copied, since
// two owners would close the same number twice.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }
    // Closes now, so that a failing close (a full disk on some file systems) is seen.
    bool close() { return ::close(std::exchange(m_fd, -1)) == 0; }

private:
    int m_fd;
};

// Says what failed and why, from errno.
Error systemError(const std::string& what) {
    return Error{what + ": " + std::strerror(errno)};
}

// write may take just part of the text, so the loop goes on with the rest and retries after a
// signal.
bool writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return false;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

} // namespace

Result<std::optional<std::string>> ReadStoreFile(const std::string& path) {
    // O_NONBLOCK keeps the open itself from waiting for a writer on a FIFO; the type is checked
    // afterwards on the open descriptor.
    const Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.get() < 0) {
        // A missing file gives an empty optional, while an empty file gives an empty string.
        if (errno == ENOENT)
            return std::optional<std::string>();
        return systemError("cannot open " + path);
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0)
        return systemError("cannot examine " + path);
    if (!S_ISREG(info.st_mode))
        return Error{path + " is not a regular file"};
    std::string text;
    std::array<char, 65536> buffer{};
    for (;;) {
        const ssize_t count = ::read(fd.get(), buffer.data(), buffer.size());
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return systemError("cannot read " + path);
        if (count == 0)
            break;
        text.append(buffer.data(), static_cast<std::size_t>(count));
    }
    return std::optional<std::string>(std::move(text));
}

Result<> ReplaceFileAtomically(const std::string& path, std::string_view text) {
    std::error_code ec;
    // Renaming onto a link would replace the link itself, so its target is resolved first. A
    // dangling link ends in an error here.
    const std::filesystem::path target =
        std::filesystem::is_symlink(path, ec) ? std::filesystem::canonical(path, ec) : std::filesystem::path(path);
    if (ec)
        return Error{"cannot follow " + path + ": " + ec.message()};
    // Kept in the target's folder because rename cannot cross file systems. For /cfg/store.reg and
    // process 1234 it is /cfg/.store.reg.tmp-1234.
    const std::filesystem::path temporary =
        target.parent_path() / ("." + target.filename().string() + ".tmp-" + std::to_string(::getpid()));
    Descriptor fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (fd.get() < 0)
        return systemError("cannot create " + temporary.string());
    struct stat old {};
    const mode_t mode = ::stat(target.c_str(), &old) == 0 ? old.st_mode & 07777 : 0600;
    // The order matters: the text is flushed and closed before the rename, so the target's name
    // never leads to a half-written file. The first failing step skips the rest.
    if (!writeAll(fd.get(), text) || ::fchmod(fd.get(), mode) != 0 || ::fsync(fd.get()) != 0 || !fd.close() ||
        ::rename(temporary.c_str(), target.c_str()) != 0) {
        // Built before unlink, which could overwrite errno.
        const Error error = systemError("cannot replace " + target.string());
        ::unlink(temporary.c_str());
        return error;
    }
    // Flushing the folder makes the rename itself last through a crash; the file is already
    // replaced, so a failure here is not reported.
    const Descriptor folder(::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() >= 0)
        ::fsync(folder.get());
    return Success();
}

} // namespace swivelton::uninstall
