// The termination engine on a desktop of the benchmark's own (Xvfb with openbox), each figure beside its floor
// measured in the same run:
//   Walk/L/P/E        a walk over L checked lines that match nothing, Message_Delay 1, with P extra processes
//                     running (in a process group of the benchmark's own), following the kernel's process events
//                     (E 1, where it sends them: root) or walking /proc at each refresh (E 0, which costs L times P,
//                     so its longest walks are left out), against
//   WalkPauses/L      the pauses that walk must make (3 ms before each line and at the end).
//   Close/50/200/0    closing 50 processes that end on SIGTERM with 200 windows open, against
//   Close/50/0/0      the same with no window open;
//   Close/50/0/1      the same through a line that has Off write down how to start them again, against it too.
//   Pause/50          pausing 50 processes through a {freeze} line (snapshot, record, tree walk, pidfd signals),
//                     against
//   StopFloor/50      SIGSTOP sent to each of the 50 with kill();
//   Resume/50         letting the 50 go on from the record's pids and start times, against
//   ContinueFloor/50  SIGCONT sent to each with kill().
//   TitleRows/N       the title rows of N windows (client list, owners, titles), against
//   TitleRoundTrips/N one round trip per window for its pid and its title over _NET_CLIENT_LIST.
// Everything it starts dies with it, however it ends.
#include "config/check_list.h"
#include "config/toggle_config.h"
#include "platform/linux/app_paths.h"
#include "platform/linux/linux_process_backend.h"
#include "platform/linux/posix_file_system.h"
#include "platform/linux/process_events.h"
#include "platform/linux/state_record_files.h"
#include "platform/linux/x11_window_list.h"
#include "process/process_pauser.h"
#include "process/terminator.h"

#include "bench_children.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <poll.h>
#include <thread>
#include <xcb/xcb.h>

using namespace swivelton;

namespace {

// A host whose pauses really pass, timed against their deadline as the program's status window times them.
class SleepingHost : public EngineHost {
public:
    void showMessage(const CoreError&) override {}
    void setProgress(int) override {}
    void setStatusText(const std::string&) override {}
    void showStatus() override {}
    void hideStatus() override {}
    void pause(int milliseconds) override {
        std::this_thread::sleep_until(std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds));
    }
    void keepPainted() override {}
    bool stopRequested() const override { return false; }
    void markConfigChanged() override {}
    bool windowTitlesCount() const override { return false; }
};

class NoScreenSaver : public ScreenSaver {
public:
    bool disableScreenSaver() override { return false; }
    bool enableScreenSaver() override { return false; }
};

xcb_atom_t atomOf(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// Xvfb on a free display with openbox managing it, and windows that this process owns.
class Desktop {
public:
    Desktop() {
        int pipeFds[2];
        if (::pipe(pipeFds) != 0)
            return;
        m_children.start({"/usr/bin/Xvfb", "-displayfd", std::to_string(pipeFds[1]), "-screen", "0", "1280x1024x24",
                          "-nolisten", "tcp"});
        ::close(pipeFds[1]);
        pollfd ready{pipeFds[0], POLLIN, 0};
        char number[16] = {};
        if (::poll(&ready, 1, 20000) > 0 && ::read(pipeFds[0], number, sizeof number - 1) > 0)
            m_display = ":" + std::string(number, std::strcspn(number, "\n"));
        ::close(pipeFds[0]);
        if (m_display.empty())
            return;
        ::setenv("DISPLAY", m_display.c_str(), 1);
        m_connection = xcb_connect(m_display.c_str(), nullptr);
        m_children.start({"/usr/bin/openbox", "--sm-disable"});
        // Managed once the window manager has set the client list.
        for (int i = 0; i < 200 && !clientListSet(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ~Desktop() {
        if (m_connection)
            xcb_disconnect(m_connection);
        ::unsetenv("DISPLAY");
    }
    bool ready() const { return m_connection && !xcb_connection_has_error(m_connection) && clientListSet(); }

    // Opens windows until there are count of ours, or closes the ones past it.
    void setWindows(std::size_t count) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        const std::uint32_t pid = static_cast<std::uint32_t>(::getpid());
        const xcb_atom_t netWmPid = atomOf(m_connection, "_NET_WM_PID");
        const xcb_atom_t netWmName = atomOf(m_connection, "_NET_WM_NAME");
        const xcb_atom_t utf8 = atomOf(m_connection, "UTF8_STRING");
        while (m_windows.size() < count) {
            const xcb_window_t window = xcb_generate_id(m_connection);
            xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 100, 50, 0,
                              XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
            const std::string title = "Bench window " + std::to_string(m_windows.size());
            xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, netWmName, utf8, 8, title.size(),
                                title.data());
            xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, netWmPid, XCB_ATOM_CARDINAL, 32, 1, &pid);
            xcb_map_window(m_connection, window);
            m_windows.push_back(window);
        }
        while (m_windows.size() > count) {
            xcb_destroy_window(m_connection, m_windows.back());
            m_windows.pop_back();
        }
        xcb_flush(m_connection);
        for (int i = 0; i < 400 && clientCount() != count; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }

    std::size_t clientCount() const { return clients().size(); }

    std::vector<xcb_window_t> clients() const {
        const xcb_atom_t list = atomOf(m_connection, "_NET_CLIENT_LIST");
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, screen->root, list, XCB_ATOM_WINDOW, 0, 1U << 16), nullptr);
        std::vector<xcb_window_t> windows;
        if (reply && reply->type == XCB_ATOM_WINDOW) {
            const auto* first = static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
            windows.assign(first, first + xcb_get_property_value_length(reply) / 4);
        }
        std::free(reply);
        return windows;
    }

    xcb_connection_t* connection() const { return m_connection; }

private:
    bool clientListSet() const {
        if (!m_connection || xcb_connection_has_error(m_connection))
            return false;
        const xcb_atom_t list = atomOf(m_connection, "_NET_CLIENT_LIST");
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, screen->root, list, XCB_ATOM_WINDOW, 0, 0), nullptr);
        const bool set = reply && reply->type == XCB_ATOM_WINDOW;
        std::free(reply);
        return set;
    }

    bench::Children m_children;
    std::string m_display;
    xcb_connection_t* m_connection = nullptr;
    std::vector<xcb_window_t> m_windows;
};

Desktop* desktop = nullptr;
bench::Crowd* crowd = nullptr;

// The record of one configuration, in a folder of the benchmark's own, as the program keeps it.
class RecordLog : public WalkRecordLog {
public:
    explicit RecordLog(const std::string& folder) : m_records(folder) {}
    Result<> addClosedPrograms(const std::vector<ProgramStart>& programs,
                               const std::vector<ProcessRef>& closing) override {
        return m_records.change("bench", [&](StateRecord& record) { record.addClosedPrograms(programs, closing); });
    }
    Result<> addPausedProcesses(const std::vector<ProcessRef>& processes) override {
        return m_records.change("bench", [&](StateRecord& record) { record.addPausedProcesses(processes); });
    }
    std::vector<ProcessRef> paused() {
        const Result<StateRecord> record = m_records.load("bench");
        return record.ok() ? record.value().pausedProcesses : std::vector<ProcessRef>();
    }
    void clear() {
        (void)m_records.change("bench", [](StateRecord& record) {
            record.closedPrograms.clear();
            record.pausedProcesses.clear();
        });
    }

private:
    StateRecordFiles m_records;
};

// The engine as the program puts it together, with Message_Delay 1; with the kernel's process events and a record
// of what it closes where given.
struct Engine {
    explicit Engine(ProcessEvents* events = nullptr, WalkRecordLog* closedLog = nullptr)
        : backend(ownExecutablePath(), events), terminator{backend, snapshot, screenSaver, host, config, closedLog} {
        config.messageDelay = 1;
    }

    LinuxProcessBackend backend;
    ProcessSnapshot snapshot{backend};
    NoScreenSaver screenSaver;
    SleepingHost host;
    PosixFileSystem files;
    ToggleConfig config{host, backend.pathStyle(), files};
    Terminator terminator;
};

void BM_Walk(benchmark::State& state) {
    if (!crowd->resize(static_cast<std::size_t>(state.range(1)))) {
        state.SkipWithError("cannot start the extra processes");
        return;
    }
    std::unique_ptr<ProcessEvents> events;
    if (state.range(2)) {
        Result<std::unique_ptr<ProcessEvents>> subscribed = ProcessEvents::subscribe();
        if (!subscribed.ok()) {
            state.SkipWithError(("no process events: " + subscribed.error()).c_str());
            return;
        }
        events = std::move(subscribed.value());
    }
    const bench::Folder folder;
    Engine engine(events.get());
    CheckList lines(engine.backend.pathStyle());
    for (int i = 0; i < state.range(0); ++i)
        lines.append(folder.path() + "/absent-" + std::to_string(i), true);
    // As in a program that has run for a while: its snapshot has been filled before.
    engine.snapshot.refresh(false);
    for (auto _ : state)
        engine.terminator.terminateCheckedProcesses(lines);
    state.counters["full walks"] = static_cast<double>(engine.backend.fullWalks());
}
// Walking /proc costs lines times processes: the longest walks are left out there.
void walkSizes(benchmark::internal::Benchmark* benchmark) {
    for (const int lines : {100, 1000, 5000}) {
        for (const int processes : {0, 500, 2000}) {
            for (const int events : {1, 0}) {
                if (events || lines < 5000 || processes == 0)
                    benchmark->Args({lines, processes, events});
            }
        }
    }
}
BENCHMARK(BM_Walk)
    ->Apply(walkSizes)
    ->ArgNames({"lines", "processes", "events"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_WalkPauses(benchmark::State& state) {
    SleepingHost host;
    for (auto _ : state) {
        for (int i = 0; i <= state.range(0); ++i)
            host.pause(3);
    }
}
BENCHMARK(BM_WalkPauses)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Processes that end on SIGTERM, under a name only this run uses.
void BM_Close(benchmark::State& state) {
    if (!desktop || !desktop->ready()) {
        state.SkipWithError("no Xvfb with openbox");
        return;
    }
    crowd->resize(0);
    desktop->setWindows(static_cast<std::size_t>(state.range(1)));
    const bench::Folder folder;
    const std::string sleeper = folder.copy("/bin/sleep", "close-me");
    const bool restore = state.range(2) != 0;
    RecordLog log(folder.path() + "/state");
    Engine engine(nullptr, &log);
    for (auto _ : state) {
        state.PauseTiming();
        bench::Children children;
        // Each with arguments of its own, so that a record holds every one.
        for (int i = 0; i < state.range(0); ++i)
            children.start({sleeper, std::to_string(3600 + i)});
        // Each child runs this program until it has executed the sleeper.
        for (int i = 0; i < 400; ++i) {
            engine.snapshot.refresh(false);
            const auto listed = std::count_if(engine.snapshot.rows().begin(), engine.snapshot.rows().end(),
                                              [&](const SnapshotRow& row) { return row.matchText == sleeper; });
            if (listed == state.range(0))
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        state.ResumeTiming();
        engine.terminator.terminateMatching(sleeper, false, false, false, restore);
        state.PauseTiming();
        children.stop();
        log.clear();
        state.ResumeTiming();
    }
    desktop->setWindows(0);
}
BENCHMARK(BM_Close)
    ->Args({50, 200, 0})
    ->Args({50, 0, 0})
    ->Args({50, 0, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Sleepers under a name only this run uses, listed by the engine's snapshot; their pids.
std::vector<pid_t> startSleepers(bench::Children& children, Engine& engine, const std::string& sleeper, int count) {
    std::vector<pid_t> pids;
    for (int i = 0; i < count; ++i)
        pids.push_back(children.start({sleeper, std::to_string(3600 + i)}));
    for (int i = 0; i < 400; ++i) {
        engine.snapshot.refresh(false);
        const auto listed = std::count_if(engine.snapshot.rows().begin(), engine.snapshot.rows().end(),
                                          [&](const SnapshotRow& row) { return row.matchText == sleeper; });
        if (listed == count)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return pids;
}

// Off and On of a {freeze} line (range 1: 0) or the bare signals (1), each way (range 2: 0 pause, 1 resume).
void pauseOrResume(benchmark::State& state, bool bare, bool resume) {
    crowd->resize(0);
    const bench::Folder folder;
    const std::string sleeper = folder.copy("/bin/sleep", "pause-me");
    RecordLog log(folder.path() + "/state");
    Engine engine(nullptr, &log);
    bench::Children children;
    const std::vector<pid_t> pids = startSleepers(children, engine, sleeper, static_cast<int>(state.range(0)));
    const auto signalAll = [&](int signal) {
        for (pid_t pid : pids)
            ::kill(pid, signal);
    };
    for (auto _ : state) {
        if (resume) {
            state.PauseTiming();
            engine.terminator.pauseMatching(sleeper);
            const std::vector<ProcessRef> paused = log.paused();
            state.ResumeTiming();
            if (bare)
                signalAll(SIGCONT);
            else
                ProcessPauser(engine.backend).resume(paused);
            state.PauseTiming();
        } else {
            if (bare)
                signalAll(SIGSTOP);
            else
                engine.terminator.pauseMatching(sleeper);
            state.PauseTiming();
            signalAll(SIGCONT);
        }
        log.clear();
        state.ResumeTiming();
    }
    signalAll(SIGCONT);
    children.stop();
}
void BM_Pause(benchmark::State& state) {
    pauseOrResume(state, false, false);
}
void BM_StopFloor(benchmark::State& state) {
    pauseOrResume(state, true, false);
}
void BM_Resume(benchmark::State& state) {
    pauseOrResume(state, false, true);
}
void BM_ContinueFloor(benchmark::State& state) {
    pauseOrResume(state, true, true);
}
BENCHMARK(BM_Pause)->Arg(50)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_StopFloor)->Arg(50)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_Resume)->Arg(50)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_ContinueFloor)->Arg(50)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_TitleRows(benchmark::State& state) {
    if (!desktop || !desktop->ready()) {
        state.SkipWithError("no Xvfb with openbox");
        return;
    }
    desktop->setWindows(static_cast<std::size_t>(state.range(0)));
    X11WindowList windows([](std::uint32_t) { return std::optional<std::uint64_t>(1); });
    std::size_t rows = 0;
    for (auto _ : state) {
        windows.startPass();
        rows = windows.list().size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_TitleRows)->Arg(200)->Unit(benchmark::kMicrosecond);

// The floor: the client list, then for each window its pid and its title, each waited for before the next.
void BM_TitleRoundTrips(benchmark::State& state) {
    if (!desktop || !desktop->ready()) {
        state.SkipWithError("no Xvfb with openbox");
        return;
    }
    desktop->setWindows(static_cast<std::size_t>(state.range(0)));
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const xcb_atom_t netWmPid = atomOf(connection, "_NET_WM_PID");
    const xcb_atom_t netWmName = atomOf(connection, "_NET_WM_NAME");
    const xcb_atom_t utf8 = atomOf(connection, "UTF8_STRING");
    const xcb_atom_t list = atomOf(connection, "_NET_CLIENT_LIST");
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    std::size_t rows = 0;
    for (auto _ : state) {
        rows = 0;
        xcb_get_property_reply_t* clients = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, root, list, XCB_ATOM_WINDOW, 0, 1U << 16), nullptr);
        const auto* first = static_cast<const xcb_window_t*>(xcb_get_property_value(clients));
        const int count = xcb_get_property_value_length(clients) / 4;
        for (int i = 0; i < count; ++i) {
            xcb_get_property_reply_t* pid = xcb_get_property_reply(
                connection, xcb_get_property(connection, 0, first[i], netWmPid, XCB_ATOM_CARDINAL, 0, 1), nullptr);
            xcb_get_property_reply_t* title = xcb_get_property_reply(
                connection, xcb_get_property(connection, 0, first[i], netWmName, utf8, 0, 128), nullptr);
            rows += pid && title ? 1 : 0;
            std::free(pid);
            std::free(title);
        }
        std::free(clients);
        benchmark::DoNotOptimize(rows);
    }
    xcb_disconnect(connection);
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_TitleRoundTrips)->Arg(200)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    Desktop ownDesktop;
    desktop = &ownDesktop;
    const bench::Folder crowdFolder;
    bench::Crowd ownCrowd(crowdFolder.copy("/bin/sleep", "bench-sleeper"));
    crowd = &ownCrowd;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
