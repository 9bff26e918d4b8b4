// Filling the BrowseKill list from a snapshot of thousands of processes, beside rebuilding the same snapshot
// alone as the floor; the window's share is the ratio of the two, printed at the end.
// Kill All Checked with 2 checked processes among 200 unchecked ones that the benchmark starts, beside ending the
// same 2 alone with the same engine: what the unchecked lines cost, as a ratio printed at the end. Everything it
// starts dies with it, however it ends.
#include "config/message_sink.h"
#include "config/toggle_config.h"
#include "gui/common/help_topics.h"
#include "gui/common/walk_gate.h"
#include "gui/editor/browse_kill_window.h"
#include "gui/editor/process_picker.h"
#include "platform/linux/app_paths.h"
#include "platform/linux/linux_process_backend.h"
#include "platform/linux/posix_file_system.h"
#include "process/process_snapshot.h"
#include "process/terminator.h"

#include "bench_children.h"

#include "../tests/unit/fake_process_backend.h"
#include "../tests/unit/memory_file_system.h"

#include <QApplication>

#include <QListView>
#include <algorithm>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>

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

// A host whose pauses really pass, as the status window's do.
class SleepingHost : public swivelton::EngineHost {
public:
    void showMessage(const swivelton::CoreError&) override {}
    void setProgress(int) override {}
    void setStatusText(const std::string&) override {}
    void showStatus() override {}
    void hideStatus() override {}
    void pause(int milliseconds) override { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }
    void keepPainted() override {}
    bool stopRequested() const override { return false; }
    void markConfigChanged() override {}
    bool windowTitlesCount() const override { return false; }
};

class NoScreenSaver : public swivelton::ScreenSaver {
public:
    bool disableScreenSaver() override { return false; }
    bool enableScreenSaver() override { return false; }
};

constexpr int Unchecked = 200;
constexpr int UncheckedPrograms = 20;

// The engine as the program puts it together, BrowseKill's commands included, on the real processes; the lines
// name only programs in the benchmark's own folder.
struct RealEngine : swivelton::BrowseKillCommands {
    explicit RealEngine(int messageDelay) { config.messageDelay = messageDelay; }

    void terminateChecked(swivelton::CheckList& lines) override {
        terminator.terminateCheckedProcesses(lines, swivelton::UncheckedLines::Counted);
    }
    std::string terminateLineNow(const std::string& line) override { return line; }
    void shutDown() override {}

    swivelton::LinuxProcessBackend backend{swivelton::ownExecutablePath()};
    swivelton::ProcessSnapshot snapshot{backend};
    NoScreenSaver screenSaver;
    SleepingHost host;
    swivelton::PosixFileSystem files;
    swivelton::ToggleConfig config{host, backend.pathStyle(), files};
    swivelton::Terminator terminator{backend, snapshot, screenSaver, host, config};
};

// The 200 unchecked processes, and the 2 to end, started anew for each iteration.
struct StartedPrograms {
    bench::Folder folder;
    bench::Children idle;
    std::vector<std::string> targets{folder.copy("/bin/sleep", "end-me-a"), folder.copy("/bin/sleep", "end-me-b")};

    StartedPrograms() {
        std::vector<std::string> programs;
        for (int i = 0; i < UncheckedPrograms; ++i)
            programs.push_back(folder.copy("/bin/sleep", "keep-me-" + std::to_string(i)));
        for (int i = 0; i < Unchecked; ++i)
            idle.start({programs[static_cast<std::size_t>(i % UncheckedPrograms)], "3600"});
    }

    // Starts the 2 and waits until both run their program; false when they do not.
    bool startTargets(bench::Children& children, swivelton::ProcessSnapshot& snapshot) const {
        for (const std::string& target : targets)
            children.start({target, "3600"});
        for (int i = 0; i < 400; ++i) {
            snapshot.refresh(false);
            std::size_t running = 0;
            for (const swivelton::SnapshotRow& row : snapshot.rows())
                running += std::find(targets.begin(), targets.end(), row.matchText) != targets.end() ? 1 : 0;
            if (running == targets.size())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
};

// Whether every child has ended: the walk must have ended both.
bool allEnded(bench::Children& children) {
    for (int i = 0; i < 200 && children.size() > 0; ++i) {
        children.reap();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return children.size() == 0;
}

template <typename Walk>
void timeWalks(benchmark::State& state, RealEngine& engine, const StartedPrograms& processes, Walk walk) {
    for (auto _ : state) {
        bench::Children targets;
        if (!processes.startTargets(targets, engine.snapshot)) {
            state.SkipWithError("the processes to end did not start");
            return;
        }
        const auto started = std::chrono::steady_clock::now();
        walk();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
        if (!allEnded(targets)) {
            state.SkipWithError("the walk did not end both processes");
            return;
        }
    }
}

// Kill All Checked in the real window: the 2 are checked lines of the Terminate list, every other running process
// an unchecked line.
void BM_KillAllChecked(benchmark::State& state) {
    RealEngine engine(static_cast<int>(state.range(0)));
    const StartedPrograms processes;
    for (const std::string& target : processes.targets)
        engine.config.terminateList.append(target, true);
    NoHelp help;
    swivelton::WalkGate walks;
    swivelton::ProcessPicker picker(engine.snapshot, help);
    swivelton::BrowseKillWindow window(engine.config, picker, engine.snapshot, walks, help, engine);
    window.setDefaultChecks(false);
    std::size_t unchecked = 0;
    timeWalks(state, engine, processes, [&] {
        window.refresh();
        unchecked = 0;
        for (const swivelton::CheckItem& item : window.lines().items())
            unchecked += item.checked ? 0 : 1;
        window.terminateThem();
    });
    state.counters["unchecked lines"] = static_cast<double>(unchecked);
}
BENCHMARK(BM_KillAllChecked)->Arg(150)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond)->UseManualTime();

// The floor: the same 2 lines alone, through the same engine, with the same processes running.
void BM_EndTheTwoAlone(benchmark::State& state) {
    RealEngine engine(static_cast<int>(state.range(0)));
    const StartedPrograms processes;
    swivelton::CheckList lines(engine.backend.pathStyle());
    for (const std::string& target : processes.targets)
        lines.append(target, true);
    timeWalks(state, engine, processes, [&] { engine.terminator.terminateCheckedProcesses(lines); });
}
BENCHMARK(BM_EndTheTwoAlone)->Arg(150)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond)->UseManualTime();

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
    for (const char* delay : {"150", "1"}) {
        const auto all = reporter.times.find(std::string("BM_KillAllChecked/") + delay + "/iterations:3/manual_time");
        const auto two = reporter.times.find(std::string("BM_EndTheTwoAlone/") + delay + "/iterations:3/manual_time");
        if (all != reporter.times.end() && two != reporter.times.end() && two->second > 0)
            std::printf("Kill All Checked, 2 of %d lines checked / the 2 alone, delay %s ms: %.2f (%.0f ms)\n",
                        Unchecked + 2, delay, all->second / two->second, all->second);
    }
    return 0;
}
