// Filling the BrowseKill list from a snapshot of thousands of processes, beside rebuilding the same snapshot
// alone as the floor; the window's share is the ratio of the two, printed at the end.
#include "config/message_sink.h"
#include "config/toggle_config.h"
#include "gui/common/help_topics.h"
#include "gui/common/walk_gate.h"
#include "gui/editor/browse_kill_window.h"
#include "gui/editor/process_picker.h"
#include "process/process_snapshot.h"

#include "../tests/unit/fake_process_backend.h"
#include "../tests/unit/memory_file_system.h"

#include <QApplication>
#include <QListView>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace {

constexpr int Processes = 2000;

class NoHelp : public swivelton::HelpTopics {
public:
    bool available() const override { return false; }
    void openTopic(int) override {}
    void openContents() override {}
};

class NoMessages : public swivelton::MessageSink {
public:
    void showMessage(const swivelton::CoreError&) override {}
};

class NoCommands : public swivelton::BrowseKillCommands {
public:
    void terminateChecked(swivelton::CheckList&) override {}
    std::string terminateLineNow(const std::string& line) override { return line; }
    void shutDown() override {}
};

struct Rows {
    swivelton::testing::Timeline timeline;
    swivelton::testing::FakeProcessBackend backend{timeline};
    swivelton::ProcessSnapshot snapshot{backend};
    NoMessages messages;
    swivelton::testing::MemoryFileSystem files;
    swivelton::ToggleConfig config{messages, swivelton::PathStyle::Posix, files};

    Rows() {
        for (int i = 0; i < Processes; ++i)
            backend.add(1000 + i, "/usr/lib/some/folder/program-" + std::to_string(i));
        // A Terminate list of a usual length, half of it running.
        for (int i = 0; i < 40; ++i)
            config.terminateList.append("/usr/lib/some/folder/program-" + std::to_string(i * 100) + " {polite}", true);
    }
};

void BM_SnapshotFloor(benchmark::State& state) {
    Rows rows;
    for (auto _ : state) {
        rows.snapshot.refreshForShow(false);
        QApplication::processEvents();
    }
}
BENCHMARK(BM_SnapshotFloor)->Unit(benchmark::kMillisecond);

// The same snapshot through the visible window, list built and painted.
void BM_BrowseKillRefreshShown(benchmark::State& state) {
    Rows rows;
    NoHelp help;
    swivelton::WalkGate walks;
    NoCommands commands;
    swivelton::ProcessPicker picker(rows.snapshot, help);
    swivelton::BrowseKillWindow window(rows.config, picker, rows.snapshot, walks, help, commands);
    window.setDefaultChecks(true);
    window.show();
    auto* list = window.findChild<QListView*>("processList");
    for (auto _ : state) {
        window.refresh();
        list->scrollToBottom();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_BrowseKillRefreshShown)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's time per iteration for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const auto floor = reporter.times.find("BM_SnapshotFloor");
    const auto window = reporter.times.find("BM_BrowseKillRefreshShown");
    if (floor != reporter.times.end() && window != reporter.times.end() && floor->second > 0)
        std::printf("BrowseKill refresh / bare snapshot refresh: %.2f\n", window->second / floor->second);
    return 0;
}
