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
#include <time.h>
#include <unistd.h>

namespace swivelton {

namespace {

// The kernel keeps this many bytes of the executed file's name as the command name.
constexpr std::size_t CommLength = 15;
// Large enough for all of /proc in one call on most machines; 8-byte words, aligned as entries must be.
constexpr std::size_t EntryBufferWords = 8192;
// The kernel's mark of its own threads.
constexpr std::uint64_t KernelThreadFlag = 0x00200000;
// Only a kernel thread that starts a helper program executes one, and at once; one that has run this long never will.
constexpr std::uint64_t SettledSeconds = 2;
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
    const std::optional<std::string> commandLine = readSmallFileAt(procDirFd, "cmdline");
    settled = commandLine && !commandLine->empty();
    if (!commandLine)
        return std::nullopt;
    const std::vector<std::string_view> arguments = splitNulSeparated(*commandLine, ScriptArgumentsSearched + 1);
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
            script = readLinkAt(AT_FDCWD, ("/proc/self/fd/" + std::to_string(fd)).c_str());
        ::close(fd);
    }
    if (cwdFd >= 0)
        ::close(cwdFd);
    return script;
}

// The stat file read through a descriptor held open; nothing once the process has ended.
std::optional<ProcStat> readStat(int statFd) {
    char buffer[1024];
    const ssize_t length = ::pread(statFd, buffer, sizeof buffer, 0);
    if (length <= 0)
        return std::nullopt;
    return parseProcStat(std::string_view(buffer, static_cast<std::size_t>(length)));
}

bool isGone(const ProcStat& stat) {
    return stat.state == 'Z' || stat.state == 'X';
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

ProcEnumerator::ProcEnumerator(ProcessEvents* events)
    : m_procFd(::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC)), m_openError(m_procFd < 0 ? errno : 0),
      m_fdBudget(descriptorBudget()), m_entries(EntryBufferWords), m_events(events) {
    if (m_events)
        m_events->addListener(*this);
}

ProcEnumerator::~ProcEnumerator() {
    if (m_events)
        m_events->removeListener(*this);
    for (auto& [pid, known] : m_known)
        forget(known);
    if (m_procFd >= 0)
        ::close(m_procFd);
}

void ProcEnumerator::processChanged(std::uint32_t pid, ProcessEvents::Change) {
    m_changed.push_back(pid);
}

void ProcEnumerator::eventsLost() {
    m_lost = true;
    m_changed.clear();
}

std::uint64_t ProcEnumerator::changeStamp() {
    if (!m_events || !catchUp().ok())
        return 0;
    return m_stamp;
}

// Processes that start and end between two looks, as a build's do by the hundred, leave the list as it was.
Result<> ProcEnumerator::catchUp() {
    m_events->drain();
    if (m_lost) {
        Result<> walked = walkAll();
        if (!walked.ok())
            return walked;
        // What the events named so far is in this walk; those that come during it are read again next time.
        m_news.caughtUp = true;
        m_lost = false;
        m_changed.clear();
        ++m_stamp;
        return {};
    }
    std::sort(m_changed.begin(), m_changed.end());
    m_changed.erase(std::unique(m_changed.begin(), m_changed.end()), m_changed.end());
    bool changed = false;
    for (const std::uint32_t pid : m_changed)
        changed = readAgain(pid) || changed;
    m_changed.clear();
    if (changed)
        ++m_stamp;
    return {};
}

void ProcEnumerator::forget(Known& known) {
    if (known.statFd >= 0) {
        ::close(known.statFd);
        --m_heldFds;
        known.statFd = -1;
    }
}

bool ProcEnumerator::stillKnown(const Known& known) {
    if (known.statFd < 0)
        return false;
    const std::optional<ProcStat> stat = readStat(known.statFd);
    return stat && !isGone(*stat) && stat->comm == known.comm && stat->startCode == known.startCode &&
           stat->endCode == known.endCode && stat->startStack == known.startStack;
}

ProcEnumerator::ThreadKind ProcEnumerator::kindOf(const char* name) {
    char path[32];
    const std::size_t digits = std::strlen(name);
    std::memcpy(path, name, digits);
    std::memcpy(path + digits, "/stat", 6);
    const int fd = ::openat(m_procFd, path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return ThreadKind::Process;
    const std::optional<ProcStat> stat = readStat(fd);
    ::close(fd);
    if (!stat || !(stat->flags & KernelThreadFlag))
        return ThreadKind::Process;
    const auto ticksPerSecond = static_cast<std::uint64_t>(::sysconf(_SC_CLK_TCK));
    if (!m_now) {
        timespec now{};
        ::clock_gettime(CLOCK_BOOTTIME, &now);
        m_now = static_cast<std::uint64_t>(now.tv_sec) * ticksPerSecond;
    }
    return stat->startTime + SettledSeconds * ticksPerSecond < *m_now ? ThreadKind::KernelThread
                                                                      : ThreadKind::NewKernelThread;
}

std::optional<ProcEnumerator::Known> ProcEnumerator::readInFull(const char* name) {
    // Everything below is read through this descriptor, so it all belongs to one process.
    const int dirFd = ::openat(m_procFd, name, O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return std::nullopt;
    const int statFd = ::openat(dirFd, "stat", O_RDONLY | O_CLOEXEC);
    // The stat file before the link: an exec in between changes what the next walk reads from it.
    const std::optional<ProcStat> stat = statFd >= 0 ? readStat(statFd) : std::nullopt;
    // Kernel threads have no executable, zombies no longer one; both fail here, as does a process we may not read.
    std::optional<std::string> executable = stat && !isGone(*stat) ? readExecutablePath(dirFd) : std::nullopt;
    std::optional<Known> known;
    bool held = false;
    if (executable) {
        known.emplace();
        bool settled = true;
        std::optional<std::string> script = scriptPathOf(dirFd, *executable, stat->comm, settled);
        known->path = script ? std::move(*script) : std::move(*executable);
        known->comm = stat->comm;
        known->startTime = stat->startTime;
        known->startCode = stat->startCode;
        known->endCode = stat->endCode;
        known->startStack = stat->startStack;
        known->image = programImage(stat->comm, stat->startCode);
        // Caught mid-exec: read in full again next time, when its arguments tell whether it runs a script.
        if (settled && m_heldFds < m_fdBudget) {
            known->statFd = statFd;
            ++m_heldFds;
            held = true;
        }
    }
    if (statFd >= 0 && !held)
        ::close(statFd);
    ::close(dirFd);
    return known;
}

Result<std::vector<RunningProcess>> ProcEnumerator::enumerate() {
    std::vector<RunningProcess> processes;
    Result<> walked = enumerate(processes);
    if (!walked.ok())
        return Error{walked.error()};
    return processes;
}

Result<> ProcEnumerator::enumerate(std::vector<RunningProcess>& processes) {
    if (m_procFd < 0)
        return Error{"cannot open /proc: " + std::string(std::strerror(m_openError))};
    Result<> current = m_events ? catchUp() : walkAll();
    if (!current.ok())
        return current;
    listInto(processes);
    return {};
}

Result<> ProcEnumerator::walkAll() {
    if (::lseek(m_procFd, 0, SEEK_SET) != 0)
        return Error{"cannot read /proc: " + std::string(std::strerror(errno))};
    ++m_walk;
    ++m_fullWalks;
    m_now.reset();
    char* const buffer = reinterpret_cast<char*>(m_entries.data());
    for (;;) {
        const ssize_t length = ::getdents64(m_procFd, buffer, m_entries.size() * sizeof m_entries[0]);
        if (length < 0)
            return Error{"cannot read /proc: " + std::string(std::strerror(errno))};
        if (length == 0)
            break;
        for (ssize_t offset = 0; offset < length;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer + offset);
            offset += entry->d_reclen;
            if (entry->d_type != DT_DIR)
                continue;
            // A pid has at most 10 digits.
            const std::optional<std::uint32_t> pid =
                std::strlen(entry->d_name) <= 10 ? pidOf(entry->d_name) : std::nullopt;
            if (pid)
                visit(*pid, entry->d_name, entry->d_ino);
        }
    }
    std::erase_if(m_passedOver, [this](const auto& passed) { return passed.second.walk != m_walk; });
    // Processes no longer listed have ended.
    for (auto it = m_known.begin(); it != m_known.end();) {
        if (it->second.walk == m_walk) {
            ++it;
            continue;
        }
        forget(it->second);
        it = m_known.erase(it);
    }
    return {};
}

// One entry of /proc, with its name and inode.
void ProcEnumerator::visit(std::uint32_t pid, const char* name, std::uint64_t inode) {
    const auto found = m_known.find(pid);
    if (found != m_known.end()) {
        if (stillKnown(found->second)) {
            found->second.walk = m_walk;
            return;
        }
        forget(found->second);
        m_known.erase(found);
    }
    // A new entry under the pid is another process: the old one's entry goes when it is reaped.
    auto passed = m_passedOver.find(pid);
    if (passed != m_passedOver.end() && passed->second.inode != inode) {
        m_passedOver.erase(passed);
        passed = m_passedOver.end();
    }
    if (passed != m_passedOver.end() && passed->second.kernelThread) {
        passed->second.walk = m_walk;
        return;
    }
    // What has no readable executable is passed over for the price of this one call; kernel threads, of which a
    // desktop has hundreds, from then on for none.
    const std::size_t digits = std::strlen(name);
    char link[32];
    std::memcpy(link, name, digits);
    std::memcpy(link + digits, "/exe", 5);
    char target[1];
    // A path too long for the kernel to render is read from elsewhere.
    if (::readlinkat(m_procFd, link, target, sizeof target) <= 0 && errno != ENAMETOOLONG) {
        if (passed != m_passedOver.end()) {
            passed->second.walk = m_walk;
            return;
        }
        const ThreadKind kind = kindOf(name);
        if (kind != ThreadKind::NewKernelThread)
            m_passedOver.emplace(pid, PassedOver{inode, m_walk, kind == ThreadKind::KernelThread});
        return;
    }
    if (passed != m_passedOver.end())
        m_passedOver.erase(passed);
    std::optional<Known> known = readInFull(name);
    if (!known)
        return;
    known->walk = m_walk;
    m_news.newProcess = true;
    m_known.emplace(pid, std::move(*known));
}

// A process an event named is read in full, whatever its stat file shows; one that has ended is forgotten. Returns
// whether its entry in the list changed.
bool ProcEnumerator::readAgain(std::uint32_t pid) {
    std::optional<Known> was;
    if (const auto found = m_known.find(pid); found != m_known.end()) {
        forget(found->second);
        was = std::move(found->second);
        m_known.erase(found);
    }
    m_passedOver.erase(pid);
    char name[16];
    *std::to_chars(name, name + sizeof name - 1, pid).ptr = '\0';
    std::optional<Known> known = readInFull(name);
    if (!known)
        return was.has_value();
    const bool same =
        was && was->startTime == known->startTime && was->image == known->image && was->path == known->path;
    known->walk = m_walk;
    m_news.newProcess = m_news.newProcess || !same;
    m_known.emplace(pid, std::move(*known));
    return !same;
}

void ProcEnumerator::listInto(std::vector<RunningProcess>& processes) const {
    // Assigning over the entries of the last list keeps their strings' storage.
    std::size_t count = 0;
    for (const auto& [pid, known] : m_known) {
        if (count == processes.size())
            processes.emplace_back();
        RunningProcess& process = processes[count++];
        process.process = {pid, known.startTime, known.image};
        process.path = known.path;
    }
    processes.resize(count);
}

std::optional<std::uint64_t> ProcEnumerator::startTimeOf(std::uint32_t pid) const {
    const auto found = m_known.find(pid);
    if (found == m_known.end() || found->second.walk != m_walk)
        return std::nullopt;
    return found->second.startTime;
}

} // namespace swivelton
