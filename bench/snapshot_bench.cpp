// Rebuilding the process snapshot with 500, 2,000 and 5,000 extra processes running, beside procps' libproc2
// reading pid and executable of the same processes, and a bare getdents + readlink loop as the floor.
//   SnapshotRefresh         walks /proc, as the refreshes of most users do (the kernel sends them no process
//                           events), with the limit of open files the program sets at start;
//   SnapshotRefreshUnraised the same under the usual soft limit of 1,024 open files, as before the program raised it;
//   SnapshotRefreshEvents   follows the kernel's process events where it sends them (root): nothing changes, so
//                           nothing is read.
// The benchmark starts with the usual soft limit of 1,024 and raises it as the program does.
#include "platform/linux/app_paths.h"
#include "platform/linux/linux_process_backend.h"
#include "platform/linux/open_file_limit.h"
#include "platform/linux/process_events.h"
#include "process/process_snapshot.h"

#include "bench_children.h"

#include <benchmark/benchmark.h>
#include <libproc2/pids.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

constexpr rlim_t UsualSoftLimit = 1024;

// Copies of sleep in a folder of their own; they die with the benchmark however it ends.
class Sleepers {
public:
    Sleepers() : m_crowd(m_folder.copy("/bin/sleep", "bench-sleeper")) {}
    bool resize(std::size_t count) { return m_crowd.resize(count); }

private:
    bench::Folder m_folder;
    bench::Crowd m_crowd;
};

Sleepers* sleepers = nullptr;

bool setUp(benchmark::State& state) {
    if (sleepers->resize(static_cast<std::size_t>(state.range(0))))
        return true;
    state.SkipWithError("cannot start the extra processes");
    return false;
}

void setSoftLimit(rlim_t soft) {
    rlimit files{};
    ::getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = std::min(soft, files.rlim_max);
    ::setrlimit(RLIMIT_NOFILE, &files);
}

void refreshLoop(benchmark::State& state, swivelton::LinuxProcessBackend& backend) {
    swivelton::ProcessSnapshot snapshot(backend);
    // The first refresh reads every process in full; the figure is the refreshes that follow.
    snapshot.refresh(false);
    for (auto _ : state) {
        snapshot.refresh(false);
        benchmark::DoNotOptimize(snapshot.rows().data());
    }
    state.counters["processes"] = static_cast<double>(snapshot.rows().size());
}

void BM_SnapshotRefresh(benchmark::State& state) {
    if (!setUp(state))
        return;
    swivelton::LinuxProcessBackend backend{swivelton::ownExecutablePath()};
    refreshLoop(state, backend);
}

void BM_SnapshotRefreshUnraised(benchmark::State& state) {
    if (!setUp(state))
        return;
    // The walk sets its budget of descriptors from the limit when it is made.
    const rlimit raised = [] {
        rlimit files{};
        ::getrlimit(RLIMIT_NOFILE, &files);
        return files;
    }();
    setSoftLimit(UsualSoftLimit);
    swivelton::LinuxProcessBackend backend{swivelton::ownExecutablePath()};
    ::setrlimit(RLIMIT_NOFILE, &raised);
    refreshLoop(state, backend);
}

void BM_SnapshotRefreshEvents(benchmark::State& state) {
    if (!setUp(state))
        return;
    swivelton::Result<std::unique_ptr<swivelton::ProcessEvents>> events = swivelton::ProcessEvents::subscribe();
    if (!events.ok()) {
        state.SkipWithError(("no process events: " + events.error()).c_str());
        return;
    }
    swivelton::LinuxProcessBackend backend{swivelton::ownExecutablePath(), events.value().get()};
    refreshLoop(state, backend);
}

// The walk alone, without building and sorting the rows.
void BM_ProcessWalk(benchmark::State& state) {
    if (!setUp(state))
        return;
    swivelton::LinuxProcessBackend backend{swivelton::ownExecutablePath()};
    benchmark::DoNotOptimize(backend.enumerateProcesses());
    for (auto _ : state)
        benchmark::DoNotOptimize(backend.enumerateProcesses());
}

void BM_Libproc2PidAndExe(benchmark::State& state) {
    if (!setUp(state))
        return;
    pids_item items[] = {PIDS_ID_PID, PIDS_EXE};
    pids_info* info = nullptr;
    if (procps_pids_new(&info, items, 2) < 0) {
        state.SkipWithError("procps_pids_new failed");
        return;
    }
    std::vector<std::pair<int, std::string>> processes;
    for (auto _ : state) {
        processes.clear();
        const pids_fetch* fetch = procps_pids_reap(info, PIDS_FETCH_TASKS_ONLY);
        for (int i = 0; fetch && i < fetch->counts->total; ++i) {
            const char* exe = PIDS_VAL(1, str, fetch->stacks[i], info);
            if (exe && *exe && *exe != '-')
                processes.emplace_back(PIDS_VAL(0, s_int, fetch->stacks[i], info), exe);
        }
        benchmark::DoNotOptimize(processes.data());
    }
    state.counters["processes"] = static_cast<double>(processes.size());
    procps_pids_unref(&info);
}

void BM_GetdentsReadlinkFloor(benchmark::State& state) {
    if (!setUp(state))
        return;
    const int procFd = ::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    std::vector<std::pair<unsigned, std::string>> processes;
    alignas(dirent64) char entries[32768];
    char target[4096];
    for (auto _ : state) {
        processes.clear();
        ::lseek(procFd, 0, SEEK_SET);
        for (ssize_t length; (length = ::getdents64(procFd, entries, sizeof entries)) > 0;) {
            for (ssize_t offset = 0; offset < length;) {
                const auto* entry = reinterpret_cast<const dirent64*>(entries + offset);
                offset += entry->d_reclen;
                unsigned pid = 0;
                const char* end = entry->d_name + std::char_traits<char>::length(entry->d_name);
                if (std::from_chars(entry->d_name, end, pid).ptr != end)
                    continue;
                const std::string link = std::string(entry->d_name) + "/exe";
                const ssize_t size = ::readlinkat(procFd, link.c_str(), target, sizeof target);
                if (size > 0)
                    processes.emplace_back(pid, std::string(target, static_cast<std::size_t>(size)));
            }
        }
        benchmark::DoNotOptimize(processes.data());
    }
    state.counters["processes"] = static_cast<double>(processes.size());
    ::close(procFd);
}

// Each figure at each size; the extra processes are started or ended to the size as the figures go.
void sizes(benchmark::internal::Benchmark* benchmark) {
    benchmark->Arg(500)->Arg(2000)->Arg(5000)->Unit(benchmark::kMicrosecond);
}
BENCHMARK(BM_SnapshotRefresh)->Apply(sizes);
BENCHMARK(BM_SnapshotRefreshUnraised)->Apply(sizes);
BENCHMARK(BM_SnapshotRefreshEvents)->Apply(sizes);
BENCHMARK(BM_ProcessWalk)->Apply(sizes);
BENCHMARK(BM_Libproc2PidAndExe)->Apply(sizes);
BENCHMARK(BM_GetdentsReadlinkFloor)->Apply(sizes);

} // namespace

int main(int argc, char** argv) {
    // As a desktop session starts the program, then as the program starts itself.
    setSoftLimit(UsualSoftLimit);
    swivelton::raiseOpenFileLimit();
    rlimit files{};
    ::getrlimit(RLIMIT_NOFILE, &files);
    std::printf("open files: soft limit %llu after start (hard %llu)\n",
                static_cast<unsigned long long>(files.rlim_cur), static_cast<unsigned long long>(files.rlim_max));
    Sleepers ownSleepers;
    sleepers = &ownSleepers;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
