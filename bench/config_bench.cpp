// Loading and saving a configuration whose lists are full (9999 items each), each beside its floor: reading the
// file and splitting it into lines, writing the same bytes to a temporary file, fsync and rename. The summary at the
// end gives the ratios; run with --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true for medians
// of interleaved runs.
#include "config/toggle_config.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

class SilentMessages : public swivelton::MessageSink {
public:
    void showMessage(const std::string&) override {}
};

std::string fullConfiguration() {
    std::string pattern = (std::filesystem::temp_directory_path() / "swivelton-bench-XXXXXX").string();
    const std::string folder = ::mkdtemp(pattern.data());
    const std::string path = folder + "/full.tni";
    SilentMessages messages;
    swivelton::ToggleConfig config(messages, swivelton::PathStyle::Posix);
    for (std::size_t i = 0; i < swivelton::CheckList::MaxItems; ++i) {
        const std::string n = std::to_string(i);
        config.RunList.append("/opt/programs/program-" + n + " {arg --profile " + n + "} {min}", i % 3 != 0);
        config.TerminateList.append("*/program-" + n + " {polite} {rem number " + n + "}", i % 2 == 0);
    }
    config.SaveToFile(path);
    return path;
}

void BM_LoadFullConfiguration(benchmark::State& state) {
    const std::string path = fullConfiguration();
    SilentMessages messages;
    swivelton::ToggleConfig config(messages, swivelton::PathStyle::Posix);
    for (auto _ : state)
        benchmark::DoNotOptimize(config.LoadFromFile(path));
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}
BENCHMARK(BM_LoadFullConfiguration)->Unit(benchmark::kMillisecond);

void BM_SaveFullConfiguration(benchmark::State& state) {
    const std::string path = fullConfiguration();
    SilentMessages messages;
    swivelton::ToggleConfig config(messages, swivelton::PathStyle::Posix);
    config.LoadFromFile(path);
    for (auto _ : state)
        benchmark::DoNotOptimize(config.SaveToFile(path));
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}
BENCHMARK(BM_SaveFullConfiguration)->Unit(benchmark::kMillisecond);

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void BM_FloorReadAndSplitLines(benchmark::State& state) {
    const std::string path = fullConfiguration();
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        std::string text(static_cast<std::size_t>(::lseek(fd, 0, SEEK_END)), '\0');
        ::pread(fd, text.data(), text.size(), 0);
        ::close(fd);
        std::vector<std::string_view> lines;
        std::string_view rest = text;
        while (!rest.empty()) {
            const std::size_t end = std::min(rest.find('\n'), rest.size());
            lines.push_back(rest.substr(0, end));
            rest.remove_prefix(std::min(end + 1, rest.size()));
        }
        benchmark::DoNotOptimize(lines.data());
    }
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}
BENCHMARK(BM_FloorReadAndSplitLines)->Unit(benchmark::kMillisecond);

void BM_FloorWriteSyncRename(benchmark::State& state) {
    const std::string path = fullConfiguration();
    const std::string text = fileText(path);
    const std::string temporary = path + ".floor";
    for (auto _ : state) {
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        benchmark::DoNotOptimize(::write(fd, text.data(), text.size()));
        ::fsync(fd);
        ::close(fd);
        ::rename(temporary.c_str(), path.c_str());
    }
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}
BENCHMARK(BM_FloorWriteSyncRename)->Unit(benchmark::kMillisecond);

void BM_ListTextOfEveryItem(benchmark::State& state) {
    const std::string path = fullConfiguration();
    SilentMessages messages;
    swivelton::ToggleConfig config(messages, swivelton::PathStyle::Posix);
    config.LoadFromFile(path);
    for (auto _ : state) {
        for (std::size_t i = 0; i < config.RunList.size(); ++i)
            benchmark::DoNotOptimize(config.RunList.listText(i));
    }
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}
BENCHMARK(BM_ListTextOfEveryItem)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's wall and CPU times per iteration for the summary: the median of the repetitions where
// there are any, else the fastest run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.error_occurred || (run.run_type != Run::RT_Iteration && !median))
                continue;
            const double toSeconds = 1.0 / benchmark::GetTimeUnitMultiplier(run.time_unit);
            const Times times{run.GetAdjustedRealTime() * toSeconds, run.GetAdjustedCPUTime() * toSeconds, median};
            auto [kept, fresh] = m_times.try_emplace(run.run_name.function_name, times);
            if (fresh || kept->second.median)
                continue;
            if (median)
                kept->second = times;
            else
                kept->second = {std::min(kept->second.wall, times.wall), std::min(kept->second.cpu, times.cpu), false};
        }
    }

    void printSummary() const {
        struct Pair {
            const char* operation;
            const char* measured;
            const char* floor;
        };
        std::printf("\n%zu items per list; configuration / floor:\n", swivelton::CheckList::MaxItems);
        for (const Pair& pair : {Pair{"load", "BM_LoadFullConfiguration", "BM_FloorReadAndSplitLines"},
                                 Pair{"save", "BM_SaveFullConfiguration", "BM_FloorWriteSyncRename"}}) {
            const auto measured = m_times.find(pair.measured);
            const auto floor = m_times.find(pair.floor);
            if (measured == m_times.end() || floor == m_times.end())
                continue;
            const Times& m = measured->second;
            const Times& f = floor->second;
            std::printf("  %-4s wall %7.3f / %7.3f ms = %5.2f   cpu %7.3f / %7.3f ms = %5.2f\n", pair.operation,
                        m.wall * 1e3, f.wall * 1e3, m.wall / f.wall, m.cpu * 1e3, f.cpu * 1e3, m.cpu / f.cpu);
        }
    }

private:
    struct Times {
        double wall;
        double cpu;
        bool median;
    };
    std::map<std::string, Times> m_times;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printSummary();
    benchmark::Shutdown();
    return 0;
}
