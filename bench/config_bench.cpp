// Loading and saving a configuration whose lists are full (9999 items each).
#include "config/toggle_config.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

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

} // namespace
