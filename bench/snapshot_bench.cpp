// Rebuilding the process snapshot with 500 extra processes running, beside procps' libproc2 reading pid and
// executable of the same processes, and a bare getdents + readlink loop as the floor.
#include "platform/linux/app_paths.h"
#include "platform/linux/linux_process_backend.h"
#include "process/process_snapshot.h"

#include "bench_children.h"

#include <benchmark/benchmark.h>
#include <libproc2/pids.h>

#include <charconv>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

constexpr int ExtraProcesses = 500;

// Copies of sleep in a folder of their own; they die with the benchmark however it ends.
class Sleepers {
public:
    explicit Sleepers(int count) {
        const std::string program = m_folder.copy("/bin/sleep", "bench-sleeper");
        for (int i = 0; i < count; ++i)
            m_children.start({program, "3600"});
    }

private:
    bench::Folder m_folder;
    bench::Children m_children;
};

void BM_SnapshotRefresh(benchmark::State& state) {
    swivelton::LinuxProcessBackend backend{swivelton::ownExecutablePath()};
    swivelton::ProcessSnapshot snapshot(backend);
    // The first refresh reads every process in full; the figure is the refreshes that follow.
    snapshot.refresh(false);
    for (auto _ : state) {
        snapshot.refresh(false);
        benchmark::DoNotOptimize(snapshot.rows().data());
    }
    state.counters["processes"] = static_cast<double>(snapshot.rows().size());
}
BENCHMARK(BM_SnapshotRefresh)->Unit(benchmark::kMicrosecond);

// The walk alone, without building and sorting the rows.
void BM_ProcessWalk(benchmark::State& state) {
    swivelton::LinuxProcessBackend backend{swivelton::ownExecutablePath()};
    benchmark::DoNotOptimize(backend.enumerateProcesses());
    for (auto _ : state)
        benchmark::DoNotOptimize(backend.enumerateProcesses());
}
BENCHMARK(BM_ProcessWalk)->Unit(benchmark::kMicrosecond);

void BM_Libproc2PidAndExe(benchmark::State& state) {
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
BENCHMARK(BM_Libproc2PidAndExe)->Unit(benchmark::kMicrosecond);

void BM_GetdentsReadlinkFloor(benchmark::State& state) {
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
BENCHMARK(BM_GetdentsReadlinkFloor)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    const Sleepers sleepers(ExtraProcesses);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
