#pragma once

// Processes a benchmark starts: each dies with the benchmark (PR_SET_PDEATHSIG), however the benchmark ends, and
// is killed and reaped when its owner goes out of scope.
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace bench {

inline pid_t spawnChild(const std::vector<std::string>& argv, int outputFd = -1) {
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid != 0)
        return pid;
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
