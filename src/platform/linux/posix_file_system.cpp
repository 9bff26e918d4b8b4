#include "platform/linux/posix_file_system.h"

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>
#include <utility>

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

std::string resolveLink(const std::string& path) {
    std::error_code ec;
    if (std::filesystem::is_symlink(path, ec)) {
        const auto target = std::filesystem::canonical(path, ec);
        if (!ec)
            return target.string();
    }
    return path;
}

constexpr std::string_view TemporaryMark = ".tmp-";

std::string temporaryPrefixFor(const std::filesystem::path& target) {
    return "." + target.filename().string() + std::string(TemporaryMark);
}

// A name no other writer can be using: random, and created with O_EXCL. Held under an flock while it is written,
// so that a later save can tell a stale one from one in use.
Result<std::pair<std::string, int>> createTemporaryFor(const std::string& path) {
    const std::filesystem::path target(path);
    static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::array<unsigned char, 12> random{};
        if (::getrandom(random.data(), random.size(), 0) != static_cast<ssize_t>(random.size()))
            return Error{errorText(errno)};
        std::string name = temporaryPrefixFor(target);
        for (unsigned char byte : random)
            name += Letters[byte % (sizeof Letters - 1)];
        const std::string temporary = (target.parent_path() / name).string();
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0) {
            ::flock(fd, LOCK_EX | LOCK_NB);
            return std::pair{temporary, fd};
        }
        if (errno != EEXIST)
            return Error{errorText(errno)};
    }
    return Error{errorText(EEXIST)};
}

// Temporary files of this target that a save killed before its rename left behind: ours, not held by a writer and
// not just created (a writer takes its lock right after creating the file). Returns whether one of them was kept, as
// it may still turn stale.
bool removeStaleTemporaries(const std::string& path) {
    const std::filesystem::path target(path);
    const std::string prefix = temporaryPrefixFor(target);
    const std::string folder = target.parent_path().empty() ? "." : target.parent_path().string();
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return true;
    bool kept = false;
    const auto now = std::chrono::system_clock::now();
    while (const dirent* entry = ::readdir(dir)) {
        if (!std::string_view(entry->d_name).starts_with(prefix))
            continue;
        const int fd = ::openat(::dirfd(dir), entry->d_name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0)
            continue;
        struct stat info {};
        // Only a regular file of ours can be removed; one that is in use or just made may still turn stale.
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid()) {
            const bool stale =
                now - std::chrono::system_clock::from_time_t(info.st_mtim.tv_sec) > std::chrono::seconds(10) &&
                ::flock(fd, LOCK_EX | LOCK_NB) == 0;
            if (!stale || ::unlinkat(::dirfd(dir), entry->d_name, 0) != 0)
                kept = true;
        }
        ::close(fd);
    }
    ::closedir(dir);
    return kept;
}

// A killed save leaves its temporary file behind for good, so one look per target and run finds what there is to
// remove; the folder is read again only while a temporary file that was kept may still turn stale.
void removeStaleTemporariesOnce(const std::string& target) {
    static std::mutex mutex;
    static std::unordered_set<std::string> clean;
    {
        const std::lock_guard lock(mutex);
        if (clean.contains(target))
            return;
    }
    const bool kept = removeStaleTemporaries(target);
    const std::lock_guard lock(mutex);
    if (!kept)
        clean.insert(target);
}

// Root may write anything, but a file without any write permission was made read-only on purpose.
bool mayReplace(const std::string& target, const struct stat& info) {
    return ::access(target.c_str(), W_OK) == 0 && (info.st_mode & 0222) != 0;
}

// The rest of an open regular file of the given size.
Result<std::string> readRest(int fd, const struct stat& info) {
    // Read straight into one buffer of the file's size; it only grows when the file does while being read.
    std::string text(static_cast<std::size_t>(info.st_size) + 1, '\0');
    std::size_t length = 0;
    for (;;) {
        if (length == text.size())
            text.resize(text.size() * 2);
        const ssize_t count = ::read(fd, text.data() + length, text.size() - length);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return Error{errorText(errno)};
        if (count == 0) {
            text.resize(length);
            return text;
        }
        length += static_cast<std::size_t>(count);
    }
}

// Why a file is not one only its user can have written; empty when it is.
std::string untrustedBecause(const struct stat& info) {
    if (S_ISLNK(info.st_mode))
        return "it is a link";
    if (!S_ISREG(info.st_mode))
        return "it is not a regular file";
    if (info.st_uid != ::geteuid())
        return "it belongs to another user";
    if ((info.st_mode & 077) != 0) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(info.st_mode & 07777));
        return std::string("others may read or write it (mode ") + mode + ")";
    }
    return {};
}

// Writes target whole; mode, when given, is the new file's, and a link at target is then replaced like any file.
Result<> writeAtomically(const std::string& target, std::string_view text, std::optional<unsigned> mode) {
    struct stat old {};
    const bool exists = (mode ? ::lstat(target.c_str(), &old) : ::stat(target.c_str(), &old)) == 0;
    if (exists && (!mode || S_ISREG(old.st_mode)) && !mayReplace(target, old))
        return Error{"the file is read-only"};
    removeStaleTemporariesOnce(target);
    Result<std::pair<std::string, int>> created = createTemporaryFor(target);
    if (!created.ok())
        return Error{created.error()};
    const std::string temporary = created.value().first;
    FileDescriptor fd(created.value().second);
    // Keeps the temporary file's lock until it is renamed, past the checked close.
    const FileDescriptor lockHolder(::dup(fd.get()));
    const bool takesDefaultMode = !mode && !exists;
    const bool ok = (takesDefaultMode || ::fchmod(fd.get(), mode ? *mode : old.st_mode & 07777) == 0) &&
                    writeAll(fd.get(), text) && ::fsync(fd.get()) == 0 && fd.close() &&
                    ::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) {
        Error error{errorText(errno)};
        ::unlink(temporary.c_str());
        return error;
    }
    const std::string folder = std::filesystem::path(target).parent_path().string();
    FileDescriptor dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0)
        ::fsync(dir.get());
    return {};
}

} // namespace

Result<std::optional<std::string>> readTextFileAt(const std::string& path) {
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.get() < 0) {
        if (errno == ENOENT)
            return std::optional<std::string>();
        return Error{errorText(errno)};
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return Error{"not a regular file"};
    Result<std::string> text = readRest(fd.get(), info);
    if (!text.ok())
        return Error{text.error()};
    return std::optional<std::string>(std::move(text.value()));
}

Result<> writeFileAtomicallyAt(const std::string& path, std::string_view text) {
    return writeAtomically(resolveLink(path), text, std::nullopt);
}

Result<PrivateFile> readPrivateFileAt(const std::string& path) {
    // Looked at before it is opened: opening a FIFO or a device can block or act.
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        if (errno == ENOENT)
            return PrivateFile{};
        return Error{errorText(errno)};
    }
    if (std::string why = untrustedBecause(info); !why.empty())
        return PrivateFile{std::nullopt, std::move(why)};
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW));
    if (fd.get() < 0) {
        if (errno == ENOENT)
            return PrivateFile{};
        if (errno == ELOOP)
            return PrivateFile{std::nullopt, "it is a link"};
        return Error{errorText(errno)};
    }
    // What was opened may have replaced what was looked at.
    if (::fstat(fd.get(), &info) != 0)
        return Error{errorText(errno)};
    if (std::string why = untrustedBecause(info); !why.empty())
        return PrivateFile{std::nullopt, std::move(why)};
    Result<std::string> text = readRest(fd.get(), info);
    if (!text.ok())
        return Error{text.error()};
    return PrivateFile{std::move(text.value()), {}};
}

Result<> writePrivateFileAt(const std::string& path, std::string_view text) {
    return writeAtomically(path, text, 0600);
}

std::optional<FileStamp> stampOfFile(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    const auto nanoseconds = [](const timespec& time) { return time.tv_sec * 1'000'000'000LL + time.tv_nsec; };
    return FileStamp{info.st_dev, info.st_ino, static_cast<unsigned long long>(info.st_size), nanoseconds(info.st_mtim),
                     nanoseconds(info.st_ctim)};
}

} // namespace swivelton
