/*
 * Reads whole regular files, replaces files through a temporary one, and takes stamps from file
 * metadata. A write goes to a new file beside the target, which is flushed, closed and then
 * renamed over it, so the old contents stay in place until the new ones are complete. Open
 * descriptors belong to a small owner class that closes them on early returns.
 */
#include "config/text_file.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace swivelton {

namespace {

std::string errorText(int code) {
    return std::strerror(code);
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }
    // Closes now so that a failing close is seen; false with errno set.
    bool close() {
        const int fd = m_fd;
        // Cleared before closing, so that the destructor does not close a number that may by then
        // belong to another file.
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

bool writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Renaming onto a symbolic link would replace the link itself, so the file it leads to becomes the
// target.
std::string resolveLink(const std::string& path) {
    std::error_code ec;
    if (std::filesystem::is_symlink(path, ec)) {
        const auto target = std::filesystem::canonical(path, ec);
        if (!ec)
            return target.string();
    }
    return path;
}

std::string temporaryNameFor(const std::string& path) {
    static std::atomic<unsigned> counter{0};
    const std::filesystem::path target(path);
    // Stays in the target's folder, since rename cannot cross file systems. For /a/b.ini, process
    // 12 and the first call it gives /a/.b.ini.tmp-12-0.
    const std::string name =
        "." + target.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    return (target.parent_path() / name).string();
}

} // namespace

bool IsRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

Result<std::optional<std::string>> ReadTextFile(const std::string& path) {
    // O_NONBLOCK keeps the open from waiting on a FIFO without a writer before the type check
    // rejects it.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.get() < 0) {
        if (errno == ENOENT)
            return std::optional<std::string>();
        return Error{errorText(errno)};
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return Error{"not a regular file"};
    // Read straight into one buffer of the file's size; it only grows when the file does while being read.
    std::string text(static_cast<std::size_t>(info.st_size) + 1, '\0');
    std::size_t length = 0;
    for (;;) {
        // The spare byte avoids growth for an unchanged file: 100 bytes fill 100 of 101, and the
        // next read returns 0.
        if (length == text.size())
            text.resize(text.size() * 2);
        const ssize_t count = ::read(fd.get(), text.data() + length, text.size() - length);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return Error{errorText(errno)};
        if (count == 0) {
            text.resize(length);
            return std::optional<std::string>(std::move(text));
        }
        length += static_cast<std::size_t>(count);
    }
}

Result<> WriteFileAtomically(const std::string& path, std::string_view text) {
    const std::string target = resolveLink(path);
    const std::string temporary = temporaryNameFor(target);
    FileDescriptor fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (fd.get() < 0)
        return Error{errorText(errno)};
    struct stat old {};
    const bool keepMode = ::stat(target.c_str(), &old) == 0;
    // The order matters: the contents are flushed before the name points to them, and the chain
    // stops at the first failure, leaving its errno.
    const bool ok = writeAll(fd.get(), text) && (!keepMode || ::fchmod(fd.get(), old.st_mode & 07777) == 0) &&
                    ::fsync(fd.get()) == 0 && fd.close() && ::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) {
        // Taken before unlink, which may change errno.
        Error error{errorText(errno)};
        ::unlink(temporary.c_str());
        return error;
    }
    const std::string folder = std::filesystem::path(target).parent_path().string();
    // Flushes the rename itself; a failure here is ignored, as the new file is already in place.
    FileDescriptor dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0)
        ::fsync(dir.get());
    return {};
}

std::optional<FileStamp> StampOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    // For example, 2 s and 5 ns become 2000000005.
    const auto nanoseconds = [](const timespec& time) { return time.tv_sec * 1'000'000'000LL + time.tv_nsec; };
    return FileStamp{info.st_dev, info.st_ino, static_cast<unsigned long long>(info.st_size), nanoseconds(info.st_mtim),
                     nanoseconds(info.st_ctim)};
}

} // namespace swivelton
