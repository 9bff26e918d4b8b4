#pragma once

// Processes a benchmark starts: each dies with the benchmark (PR_SET_PDEATHSIG), however the benchmark ends, and
// is killed and reaped when its owner goes out of scope.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace bench {

// group: the process group to join; 0 starts a new one led by the child, -1 keeps the benchmark's.
inline pid_t spawnChild(const std::vector<std::string>& argv, int outputFd = -1, pid_t group = -1) {
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid > 0 && group >= 0)
        ::setpgid(pid, group);
    if (pid != 0)
        return pid;
    if (group >= 0)
        ::setpgid(0, group);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent)
        ::_exit(127);
    if (outputFd >= 0)
        ::dup2(outputFd, STDOUT_FILENO);
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
}

class Children {
public:
    Children() = default;
    ~Children() { stop(); }
    Children(const Children&) = delete;
    Children& operator=(const Children&) = delete;

    pid_t start(const std::vector<std::string>& argv, int outputFd = -1) {
        const pid_t pid = spawnChild(argv, outputFd);
        if (pid > 0)
            m_pids.push_back(pid);
        return pid;
    }
    void stop() {
        for (const pid_t pid : m_pids)
            ::kill(pid, SIGKILL);
        for (const pid_t pid : m_pids)
            ::waitpid(pid, nullptr, 0);
        m_pids.clear();
    }
    // Reaps those that have ended.
    void reap() {
        std::erase_if(m_pids, [](pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) == pid; });
    }
    std::size_t size() const { return m_pids.size(); }

private:
    std::vector<pid_t> m_pids;
};

// Idle processes that stand for the rest of a busy desktop, all in one process group of their own: ended together,
// and each with the benchmark however it ends.
class Crowd {
public:
    explicit Crowd(std::string program) : m_program(std::move(program)) {}
    ~Crowd() { resize(0); }
    Crowd(const Crowd&) = delete;
    Crowd& operator=(const Crowd&) = delete;

    // Starts or ends processes until count run, and waits until each runs the program; false when the system would
    // start no more.
    bool resize(std::size_t count) {
        if (count == 0 && m_group > 0) {
            ::killpg(m_group, SIGKILL);
            for (const pid_t pid : m_pids)
                ::waitpid(pid, nullptr, 0);
            m_pids.clear();
            m_group = 0;
        }
        while (m_pids.size() > count) {
            ::kill(m_pids.back(), SIGKILL);
            ::waitpid(m_pids.back(), nullptr, 0);
            m_pids.pop_back();
        }
        while (m_pids.size() < count) {
            const pid_t pid = spawnChild({m_program, "3600"}, -1, m_group);
            if (pid < 0) {
                std::perror("cannot start another process");
                return false;
            }
            if (m_group == 0)
                m_group = pid;
            m_pids.push_back(pid);
        }
        // Each one runs the benchmark's program until it has executed its own.
        for (const pid_t pid : m_pids) {
            const std::string exe = "/proc/" + std::to_string(pid) + "/exe";
            std::error_code error;
            for (int i = 0; i < 1000 && std::filesystem::read_symlink(exe, error) != m_program; ++i)
                ::usleep(1000);
        }
        return true;
    }
    std::size_t size() const { return m_pids.size(); }

private:
    std::string m_program;
    pid_t m_group = 0;
    std::vector<pid_t> m_pids;
};

// A folder of its own, so that patterns naming it match nothing else on the machine.
class Folder {
public:
    Folder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "swivelton-bench-XXXXXX").string();
        m_path = ::mkdtemp(pattern.data());
    }
    ~Folder() { std::filesystem::remove_all(m_path); }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    const std::string& path() const { return m_path; }
    // A copy of a program under a name only this folder has.
    std::string copy(const std::string& program, const std::string& name) const {
        const std::string path = m_path + "/" + name;
        std::filesystem::copy_file(program, path);
        return path;
    }

private:
    std::string m_path;
};

} // namespace bench
