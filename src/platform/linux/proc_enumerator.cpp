#include "platform/linux/proc_enumerator.h"

#include "platform/linux/proc_stat.h"
#include "platform/linux/proc_text.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace swivelton {

namespace {

// The kernel keeps this many bytes of the executed file's name as the command name.
constexpr std::size_t CommLength = 15;
// Interpreter options come before the script; a few arguments are enough to find it.
constexpr std::size_t ScriptArgumentsSearched = 3;

std::string_view baseName(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool sameCommand(std::string_view fileName, std::string_view comm) {
    return fileName.substr(0, CommLength) == comm;
}

std::optional<std::uint32_t> pidOf(std::string_view name) {
    std::uint32_t pid = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
    if (error != std::errc() || end != name.data() + name.size())
        return std::nullopt;
    return pid;
}

std::vector<std::string_view> wordsOf(std::string_view line) {
    std::vector<std::string_view> words;
    for (std::size_t start = line.find_first_not_of(" \t"); start != std::string_view::npos;
         start = line.find_first_not_of(" \t", start)) {
        const std::size_t end = std::min(line.find_first_of(" \t", start), line.size());
        words.push_back(line.substr(start, end - start));
        start = end;
    }
    return words;
}

// The name of the program a "#!" line runs ("python3" for "#!/usr/bin/env -S python3 -u"); empty for none.
std::string shebangProgram(int pathFd) {
    // Reopened through the O_PATH descriptor, so it is the file that was checked; never blocks.
    const std::string self = "/proc/self/fd/" + std::to_string(pathFd);
    const int fd = ::open(self.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return {};
    char buffer[256];
    const ssize_t length = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    const std::string_view start(buffer, length > 0 ? static_cast<std::size_t>(length) : 0);
    if (!start.starts_with("#!"))
        return {};
    const std::vector<std::string_view> words = wordsOf(start.substr(2, start.find('\n') - 2));
    if (words.empty())
        return {};
    if (baseName(words[0]) != "env")
        return std::string(baseName(words[0]));
    const auto program =
        std::find_if(words.begin() + 1, words.end(), [](std::string_view word) { return word[0] != '-'; });
    return program == words.end() ? std::string() : std::string(baseName(*program));
}

// Whether the argument names the script that the process with this command name runs.
bool isScriptOf(int pathFd, std::string_view argument, std::string_view comm) {
    struct stat info {};
    if (::fstat(pathFd, &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    if (sameCommand(baseName(argument), comm))
        return true;
    const std::string program = shebangProgram(pathFd);
    return !program.empty() && sameCommand(program, comm);
}

// A program started through "#!" runs as its interpreter: the kernel names the process after the script and
// passes the script's path as one of the first arguments. A script started through env runs under the
// interpreter's name; there the script is an argument whose "#!" line names that interpreter.
// settled is false when the process is in the middle of executing a program and has no arguments yet.
std::optional<std::string> scriptPathOf(int procDirFd, std::string_view executable, std::string_view comm,
                                        bool& settled) {
    settled = true;
    if (sameCommand(baseName(executable), comm))
        return std::nullopt;
    const std::optional<std::string> commandLine = ReadSmallFileAt(procDirFd, "cmdline");
    settled = commandLine && !commandLine->empty();
    if (!commandLine)
        return std::nullopt;
    const std::vector<std::string_view> arguments = SplitNulSeparated(*commandLine, ScriptArgumentsSearched + 1);
    const int cwdFd = ::openat(procDirFd, "cwd", O_PATH | O_DIRECTORY | O_CLOEXEC);
    std::optional<std::string> script;
    for (std::size_t i = 1; i < arguments.size() && !script; ++i) {
        const std::string argument(arguments[i]);
        if (argument.empty() || argument[0] == '-' || (argument[0] != '/' && cwdFd < 0))
            continue;
        const int fd = ::openat(cwdFd, argument.c_str(), O_PATH | O_CLOEXEC);
        if (fd < 0)
            continue;
        if (isScriptOf(fd, argument, comm))
            script = ReadLinkAt(AT_FDCWD, ("/proc/self/fd/" + std::to_string(fd)).c_str());
        ::close(fd);
    }
    if (cwdFd >= 0)
        ::close(cwdFd);
    return script;
}

// The comm file's content, without the newline the kernel ends it with; nothing once the process has ended.
std::optional<std::string> readComm(int commFd) {
    char buffer[64];
    const ssize_t length = ::pread(commFd, buffer, sizeof buffer, 0);
    if (length <= 0)
        return std::nullopt;
    std::string_view comm(buffer, static_cast<std::size_t>(length));
    if (comm.ends_with('\n'))
        comm.remove_suffix(1);
    return std::string(comm);
}

// Leaves room below the limit for everything else the program opens.
std::size_t descriptorBudget() {
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) != 0 || files.rlim_cur == RLIM_INFINITY)
        return 0;
    const auto limit = static_cast<std::size_t>(files.rlim_cur);
    return limit >= 2048 ? limit - 1024 : limit / 2;
}

} // namespace

ProcEnumerator::ProcEnumerator()
    : m_procFd(::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC)), m_openError(m_procFd < 0 ? errno : 0),
      m_fdBudget(descriptorBudget()) {}

ProcEnumerator::~ProcEnumerator() {
    for (auto& [pid, known] : m_known)
        forget(known);
    if (m_procFd >= 0)
        ::close(m_procFd);
}

void ProcEnumerator::forget(Known& known) {
    if (known.commFd >= 0) {
        ::close(known.commFd);
        --m_heldFds;
        known.commFd = -1;
    }
}

// The "exe" link was read just before the comm file: when that read still succeeds, the process has held its pid
// all along, so the link was its own. A new executable, or a new name under the same interpreter, means it ran
// another program.
bool ProcEnumerator::stillKnown(Known& known, std::string_view executable) {
    if (known.commFd < 0 || executable != known.executable)
        return false;
    const std::optional<std::string> comm = readComm(known.commFd);
    return comm && *comm == known.comm;
}

std::optional<ProcEnumerator::Known> ProcEnumerator::readInFull(const char* name) {
    // Everything below is read through this descriptor, so it all belongs to one process.
    const int dirFd = ::openat(m_procFd, name, O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return std::nullopt;
    std::optional<Known> known;
    // Kernel threads have no executable, zombies no longer one; both fail here, as does a process we may not read.
    std::optional<std::string> executable = ReadLinkAt(dirFd, "exe");
    const std::optional<ProcStat> stat = executable ? ReadProcStat(dirFd) : std::nullopt;
    if (stat && stat->state != 'Z' && stat->state != 'X') {
        known.emplace();
        bool settled = true;
        std::optional<std::string> script = scriptPathOf(dirFd, *executable, stat->comm, settled);
        known->path = script ? std::move(*script) : *executable;
        known->executable = std::move(*executable);
        known->comm = stat->comm;
        known->startTime = stat->startTime;
        // Caught mid-exec: read in full again next time, when its arguments tell whether it runs a script.
        if (settled && m_heldFds < m_fdBudget) {
            known->commFd = ::openat(dirFd, "comm", O_RDONLY | O_CLOEXEC);
            if (known->commFd >= 0)
                ++m_heldFds;
        }
    }
    ::close(dirFd);
    return known;
}

Result<std::vector<RunningProcess>> ProcEnumerator::enumerate() {
    if (m_procFd < 0)
        return Error{"cannot open /proc: " + std::string(std::strerror(m_openError))};
    if (::lseek(m_procFd, 0, SEEK_SET) != 0)
        return Error{"cannot read /proc: " + std::string(std::strerror(errno))};
    ++m_walk;
    m_fullReads = 0;
    std::vector<RunningProcess> processes;
    processes.reserve(m_known.size() + 16);
    alignas(dirent64) char buffer[32768];
    for (;;) {
        const ssize_t length = ::getdents64(m_procFd, buffer, sizeof buffer);
        if (length < 0)
            return Error{"cannot read /proc: " + std::string(std::strerror(errno))};
        if (length == 0)
            break;
        for (ssize_t offset = 0; offset < length;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer + offset);
            offset += entry->d_reclen;
            if (entry->d_type != DT_DIR)
                continue;
            const std::optional<std::uint32_t> pid = pidOf(entry->d_name);
            if (!pid || std::strlen(entry->d_name) > 10)
                continue;
            // A pid has at most 10 digits.
            char link[32];
            const std::size_t digits = std::strlen(entry->d_name);
            std::memcpy(link, entry->d_name, digits);
            std::memcpy(link + digits, "/exe", 5);
            const std::optional<std::string> executable = ReadLinkAt(m_procFd, link);
            const auto found = m_known.find(*pid);
            if (found != m_known.end()) {
                if (executable && stillKnown(found->second, *executable)) {
                    found->second.walk = m_walk;
                    processes.push_back({{*pid, found->second.startTime}, found->second.path});
                    continue;
                }
                forget(found->second);
                m_known.erase(found);
            }
            if (!executable)
                continue;
            std::optional<Known> known = readInFull(entry->d_name);
            if (!known)
                continue;
            ++m_fullReads;
            known->walk = m_walk;
            processes.push_back({{*pid, known->startTime}, known->path});
            m_known.emplace(*pid, std::move(*known));
        }
    }
    // Processes no longer listed have ended.
    for (auto it = m_known.begin(); it != m_known.end();) {
        if (it->second.walk == m_walk) {
            ++it;
            continue;
        }
        forget(it->second);
        it = m_known.erase(it);
    }
    return processes;
}

std::optional<std::uint64_t> ProcEnumerator::startTimeOf(std::uint32_t pid) const {
    const auto found = m_known.find(pid);
    if (found == m_known.end() || found->second.walk != m_walk)
        return std::nullopt;
    return found->second.startTime;
}

} // namespace swivelton
