// Loading and saving a configuration whose lists are full (9999 items each), each beside its floor: reading the
// file and splitting it into lines, writing the same bytes to a temporary file, fsync and rename. The summary at the
// end gives the ratios; run with --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true for medians
// of interleaved runs.
#include "config/toggle_config.h"
#include "platform/linux/posix_file_system.h"

#include "ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

// Each benchmark calls fullConfiguration to write a configuration file into a fresh temporary
// folder, works on that file in its timed loop and deletes the folder afterwards, so setup and
// cleanup stay out of the measurement. Since the generated content is the same each time, the load
// and save times can be set against their floors. main runs them through the reporter, which then
// prints those two ratios; the list text benchmark has no floor and shows only its own time.
class SilentMessages : public swivelton::MessageSink {
public:
    void showMessage(const swivelton::CoreError&) override {}
};

// The caller owns the folder made here and has to remove it, which the benchmarks do through the
// parent of the returned path. mkdtemp writes the generated name over the X characters, so the
// pattern has to be a modifiable string.
std::string fullConfiguration() {
    std::string pattern = (std::filesystem::temp_directory_path() / "swivelton-bench-XXXXXX").string();
    const std::string folder = ::mkdtemp(pattern.data());
    const std::string path = folder + "/full.tni";
    SilentMessages messages;
    swivelton::PosixFileSystem files;
    swivelton::ToggleConfig config(messages, swivelton::PathStyle::Posix, files);
    for (std::size_t i = 0; i < swivelton::CheckList::MaxItems; ++i) {
        const std::string n = std::to_string(i);
        // Mixes checked and unchecked lines: item 3 is unchecked in both lists, item 4 is checked
        // in both, and item 2 is checked in both, while item 1 is checked only in the run list.
        config.runList.append("/opt/programs/program-" + n + " {arg --profile " + n + "} {min}", i % 3 != 0);
        config.terminateList.append("*/program-" + n + " {polite} {rem number " + n + "}", i % 2 == 0);
    }
    config.saveToFile(path);
    return path;
}

void BM_LoadFullConfiguration(benchmark::State& state) {
    const std::string path = fullConfiguration();
    SilentMessages messages;
    swivelton::PosixFileSystem files;
    swivelton::ToggleConfig config(messages, swivelton::PathStyle::Posix, files);
    // One object takes every load, so from the second iteration on it has already been through an
    // earlier one.
    for (auto _ : state)
        benchmark::DoNotOptimize(config.loadFromFile(path));
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}
BENCHMARK(BM_LoadFullConfiguration)->Unit(benchmark::kMillisecond);

void BM_SaveFullConfiguration(benchmark::State& state) {
    const std::string path = fullConfiguration();
    SilentMessages messages;
    swivelton::PosixFileSystem files;
    swivelton::ToggleConfig config(messages, swivelton::PathStyle::Posix, files);
    // Fills the lists before timing starts; without this the loop would save an empty
    // configuration over the full file.
    config.loadFromFile(path);
    for (auto _ : state)
        benchmark::DoNotOptimize(config.saveToFile(path));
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
        // Seeking to the end yields the file's size. The read that follows names offset 0 itself,
        // so the moved file position needs no reset.
        std::string text(static_cast<std::size_t>(::lseek(fd, 0, SEEK_END)), '\0');
        ::pread(fd, text.data(), text.size(), 0);
        ::close(fd);
        // The views point into text, so they must not outlive it; both last for one iteration.
        std::vector<std::string_view> lines;
        std::string_view rest = text;
        while (!rest.empty()) {
            // Without a newline find returns npos, which min turns into the remaining length. For
            // "a\nb" the first pass takes "a" and drops 2 characters; the second takes "b", and
            // the cap on the prefix drops 1 instead of 2, which ends the loop.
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
    // Kept in the same folder as the target because rename cannot move a file across file systems.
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
    swivelton::PosixFileSystem files;
    swivelton::ToggleConfig config(messages, swivelton::PathStyle::Posix, files);
    config.loadFromFile(path);
    for (auto _ : state) {
        // One iteration walks the whole list, so the reported time is for all items together, not
        // for one.
        for (std::size_t i = 0; i < config.runList.size(); ++i)
            benchmark::DoNotOptimize(config.runList.listText(i));
    }
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}
BENCHMARK(BM_ListTextOfEveryItem)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Initialize takes out the arguments it knows; anything left over ends the program before a
    // benchmark runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The reporter finds times by function name, so renaming a benchmark means changing its string
    // here, or its ratio is silently left out.
    reporter.printRatios(std::to_string(swivelton::CheckList::MaxItems) + " items per list; configuration / floor:",
                         {{"load", "BM_LoadFullConfiguration", "BM_FloorReadAndSplitLines"},
                          {"save", "BM_SaveFullConfiguration", "BM_FloorWriteSyncRename"}});
    benchmark::Shutdown();
    return 0;
}
