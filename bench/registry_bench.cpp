// The registry store with 10,000 values: start-up reads and the quit-time save against their floors (read the file
// and split it into lines; write, fsync and rename it), each printed as a ratio of medians from the same run.
#include "platform/linux/reg_file_registry.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

// Has to name the same key as the section header Store writes. The header spells out
// HKEY_LOCAL_MACHINE, while this path starts below it.
constexpr char SettingsKey[] = R"(\Software\Swivelton)";
constexpr int ValueCount = 10000;

// Gives each benchmark its own configuration folder. The benchmarks create it before their timed
// loop, so writing the file is not measured, and the destructor deletes the folder with whatever
// was saved there.
struct Store {
    Store() {
        std::string pattern = (std::filesystem::temp_directory_path() / "swivelton-bench-XXXXXX").string();
        // mkdtemp replaces the six X's in place, so it needs the writable buffer of pattern. The
        // result is copied into configHome because that buffer ends with the constructor.
        configHome = ::mkdtemp(pattern.data());
        std::filesystem::create_directories(configHome + "/swivelton");
        std::string text = "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Swivelton]\n\"Version\"=\"\"\n";
        for (int i = 0; i < ValueCount; ++i)
            text += "\"Extra" + std::to_string(i) + "\"=\"/home/ann/configurations/value-" + std::to_string(i) + "\"\n";
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before a benchmark opens it.
        std::ofstream(file(), std::ios::binary) << text;
    }
    ~Store() { std::filesystem::remove_all(configHome); }
    std::string file() const { return configHome + "/swivelton/registry.reg"; }
    std::string configHome;
};

// Store writes none of these names, nor LastFile, so start-up looks for absent values among the
// 10,000 others. BM_QuitSave is what adds them.
const char* const SettingNames[] = {
    "ProgramHint",      "ProcessHint",       "OptionWindow_Width",     "OptionWindow_Height",
    "ProcWindow_Width", "ProcWindow_Height", "BrowsekillWindow_Width", "BrowsekillWindow_Height"};

// What start-up does: open the settings key, read the texts, and each number that exists.
void BM_StartUpReads(benchmark::State& state) {
    Store store;
    for (auto _ : state) {
        // Built anew in each iteration, so that nothing held by an earlier registry object
        // shortens the next start-up.
        swivelton::RegFileRegistry registry(store.configHome);
        auto key = registry.openKey(SettingsKey);
        benchmark::DoNotOptimize(key.value()->readString("Version"));
        benchmark::DoNotOptimize(key.value()->readString("LastFile"));
        for (const char* name : SettingNames)
            if (key.value()->valueExists(name).value())
                benchmark::DoNotOptimize(key.value()->readInteger(name));
    }
}
BENCHMARK(BM_StartUpReads)->Unit(benchmark::kMillisecond);

void BM_ReadAndSplitFloor(benchmark::State& state) {
    Store store;
    for (auto _ : state) {
        std::string text;
        const int fd = ::open(store.file().c_str(), O_RDONLY | O_CLOEXEC);
        char buffer[65536];
        for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
            text.append(buffer, static_cast<std::size_t>(n));
        ::close(fd);
        // The views point into text, which therefore must stay alive and unchanged while lines is
        // used.
        std::vector<std::string_view> lines;
        for (std::string_view rest = text; !rest.empty();) {
            // Without a further newline find returns npos, which is cut to the remaining size. For
            // "ab\ncd" the first end is 2 and 3 characters go; then end is 2 again, and the cut
            // below removes 2, not 3, since remove_prefix must not pass the end.
            const std::size_t end = std::min(rest.find('\n'), rest.size());
            lines.push_back(rest.substr(0, end));
            rest.remove_prefix(std::min(end + 1, rest.size()));
        }
        benchmark::DoNotOptimize(lines.data());
    }
}
BENCHMARK(BM_ReadAndSplitFloor)->Unit(benchmark::kMillisecond);

// What the orderly shutdown does: the last file, the hints and the window sizes in one change.
void BM_QuitSave(benchmark::State& state) {
    Store store;
    swivelton::RegFileRegistry registry(store.configHome);
    // Opened once outside the loop, so the figure covers the saves and not the opening.
    auto key = registry.openKey(SettingsKey);
    std::uint32_t round = 0;
    for (auto _ : state) {
        std::vector<swivelton::RegistryValue> values{{"LastFile", std::string("/home/ann/work.tni")}};
        // The counter runs on across iterations: the first save gets 1 to 8, the second 9 to 16.
        // No save repeats the numbers of the one before.
        for (const char* name : SettingNames)
            values.push_back({name, ++round});
        if (!key.value()->writeValues(values).ok())
            state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_QuitSave)->Unit(benchmark::kMillisecond);

void BM_WriteFsyncRenameFloor(benchmark::State& state) {
    Store store;
    std::ifstream in(store.file(), std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    const std::string text = content.str();
    // Beside the store file, so the rename stays within one file system and replaces the store in
    // one step.
    const std::string temporary = store.file() + ".floor";
    for (auto _ : state) {
        // The rename took the temporary name away, so each iteration creates a new file. Syncing
        // before the rename puts the content on disk before it takes the store's name.
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        benchmark::DoNotOptimize(::write(fd, text.data(), text.size()));
        ::fsync(fd);
        ::close(fd);
        ::rename(temporary.c_str(), store.file().c_str());
    }
}
BENCHMARK(BM_WriteFsyncRenameFloor)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's median time for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Prints as usual first, then picks out the medians, which exist only when a benchmark is
    // repeated. The times come in each benchmark's own unit; all four use milliseconds, which the
    // ratios and the printed "ms" rely on.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
    std::map<std::string, double> medians;
};

} // namespace

int main(int argc, char** argv) {
    // A copy with room for two more flags. They come after the caller's own, so they win over the
    // same flags given on the command line.
    std::vector<char*> arguments(argv, argv + argc);
    // Named strings, because the argument list holds bare pointers into them that must stay valid
    // through Initialize.
    std::string repetitions = "--benchmark_repetitions=5";
    std::string interleaved = "--benchmark_enable_random_interleaving=true";
    arguments.push_back(repetitions.data());
    arguments.push_back(interleaved.data());
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto& m = reporter.medians;
    // A filter on the command line can leave either benchmark out. Checking both first keeps
    // operator[] from inserting a zero and dividing by it. Medians of 6 ms and 2 ms would print as
    // 3.0x.
    if (m.count("BM_StartUpReads") && m.count("BM_ReadAndSplitFloor"))
        std::printf("start-up reads, %d values: %.2f ms, %.1fx the read+split floor\n", ValueCount,
                    m["BM_StartUpReads"], m["BM_StartUpReads"] / m["BM_ReadAndSplitFloor"]);
    if (m.count("BM_QuitSave") && m.count("BM_WriteFsyncRenameFloor"))
        std::printf("quit save, %d values: %.2f ms, %.1fx the write+fsync+rename floor\n", ValueCount, m["BM_QuitSave"],
                    m["BM_QuitSave"] / m["BM_WriteFsyncRenameFloor"]);
    benchmark::Shutdown();
    return 0;
}
