#include "child_process.h"
#include "platform/linux/app_paths.h"
#include "platform/linux/linux_process_backend.h"
#include "platform/linux/process_events.h"
#include "process/process_snapshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using namespace swivelton;
using namespace swivelton::testing;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// Every process here is started by the test from a folder of its own.
class ProcessEventsTest : public ::testing::Test {
protected:
    ProcessEventsTest() { folder = makeTemporaryFolder("swivelton-events"); }
    ~ProcessEventsTest() override { fs::remove_all(folder); }

    // The connector needs root (CAP_NET_ADMIN) in the initial namespaces; elsewhere the snapshot walks /proc.
    void subscribe(int receiveBuffer = 0) {
        Result<std::unique_ptr<ProcessEvents>> subscribed = ProcessEvents::subscribe(receiveBuffer);
        if (!subscribed.ok())
            GTEST_SKIP() << "the kernel sends no process events to this test: " << subscribed.error();
        events = std::move(subscribed.value());
        backend = std::make_unique<LinuxProcessBackend>(ownExecutablePath(), events.get());
        snapshot = std::make_unique<ProcessSnapshot>(*backend);
        snapshot->refresh(false);
    }

    std::string copyOf(const std::string& program, const std::string& name) const {
        const std::string copy = folder + "/" + name;
        fs::copy_file(program, copy);
        return copy;
    }

    // What a fresh refresh lists for the pid.
    std::optional<std::string> listedAs(pid_t pid) {
        snapshot->refresh(false);
        for (const SnapshotRow& row : snapshot->rows()) {
            if (row.process.pid == static_cast<std::uint32_t>(pid))
                return row.matchText;
        }
        return std::nullopt;
    }
    bool listedAs(pid_t pid, const std::string& path) { return listedAs(pid) == path; }

    std::string folder;
    std::unique_ptr<ProcessEvents> events;
    std::unique_ptr<LinuxProcessBackend> backend;
    std::unique_ptr<ProcessSnapshot> snapshot;
};

// After the first walk, refreshes read only what the events name: a process that starts, executes another
// program and ends is followed through each step without another walk over /proc.
TEST_F(ProcessEventsTest, StartExecAndEndAreSeenThroughEvents) {
    subscribe();
    const std::size_t walks = backend->fullWalks();
    const std::string go = folder + "/go";
    ASSERT_EQ(::mkfifo(go.c_str(), 0600), 0);
    const std::string sleeper = copyOf("/bin/sleep", "sleeper");
    const std::string first = folder + "/first.sh";
    std::ofstream(first) << "#!/bin/sh\nread line <> " << go << "\nexec " << sleeper << " 1000\n";
    fs::permissions(first, fs::perms::owner_all);

    ChildProcess child({first});
    ASSERT_TRUE(waitUntil([&] { return listedAs(child.pid(), first); }, 20s)) << child.output();
    int writer = -1;
    ASSERT_TRUE(waitUntil([&] { return (writer = ::open(go.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) >= 0; }, 20s));
    ASSERT_EQ(::write(writer, "\n", 1), 1);
    ::close(writer);
    EXPECT_TRUE(waitUntil([&] { return listedAs(child.pid(), sleeper); }, 20s)) << child.output();
    // Not reaped yet: a process that has ended is gone from the list although its pid is still taken.
    child.signal(SIGTERM);
    EXPECT_TRUE(waitUntil([&] { return !listedAs(child.pid()); }, 20s));
    EXPECT_EQ(backend->fullWalks(), walks);
}

// Events the socket had no room for are lost: the next refresh walks all of /proc, so a process whose events were
// dropped is listed all the same. Other programs' processes fill the socket too, so there may be more walks.
TEST_F(ProcessEventsTest, LostEventsLeadToAFullWalk) {
    // The smallest buffer the kernel allows, which a few events fill.
    subscribe(1);
    const std::size_t walks = backend->fullWalks();
    for (int i = 0; i < 20; ++i)
        ASSERT_EQ(runToEnd({"/bin/true"}).exitCode, 0);
    const std::string sleeper = copyOf("/bin/sleep", "unseen-sleeper");
    ChildProcess child({sleeper, "1000"});
    const std::string exe = "/proc/" + std::to_string(child.pid()) + "/exe";
    ASSERT_TRUE(waitUntil([&] { return fs::read_symlink(exe) == sleeper; }, 20s));

    EXPECT_EQ(listedAs(child.pid()), sleeper);
    EXPECT_GT(backend->fullWalks(), walks);
}

// A subscriber of executions alone hears the child's exec and nothing of its fork or end, which the kernel drops.
TEST(ProcessEventsExecutedOnly, OnlyExecutionsArrive) {
    Result<std::unique_ptr<ProcessEvents>> subscribed = ProcessEvents::subscribe(0, ProcessEvents::Kinds::ExecutedOnly);
    if (!subscribed.ok())
        GTEST_SKIP() << "the kernel sends no process events to this test: " << subscribed.error();
    struct Heard : ProcessEvents::Listener {
        void processChanged(std::uint32_t pid, ProcessEvents::Change change) override {
            if (pid == child)
                changes.push_back(change);
        }
        void eventsLost() override {}
        std::uint32_t child = 0;
        std::vector<ProcessEvents::Change> changes;
    } heard;
    subscribed.value()->addListener(heard);
    {
        ChildProcess child({"/bin/true"});
        heard.child = static_cast<std::uint32_t>(child.pid());
        ASSERT_TRUE(child.waitForExit(20s).has_value());
    }
    subscribed.value()->drain();
    EXPECT_EQ(heard.changes, std::vector<ProcessEvents::Change>{ProcessEvents::Change::Executed});
    subscribed.value()->removeListener(heard);
}

// The kernel's rule for the connector, as the program meets it: root in the initial namespaces subscribes; an
// ordinary user may not join the group; in a pid namespace of its own the kernel does not answer, as its events
// would carry pids of another namespace. Each refusal leaves the program walking /proc.
TEST(ProcessEventsSubscription, OnlyRootInTheInitialNamespacesIsAnswered) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root";
    const Result<std::unique_ptr<ProcessEvents>> asRoot = ProcessEvents::subscribe();
    if (!asRoot.ok())
        GTEST_SKIP() << "root here gets no process events: " << asRoot.error();
    const struct {
        std::vector<std::string> prefix;
        std::string refusal;
    } cases[] = {
        {{"/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"}, "Operation not permitted"},
        {{"/usr/bin/unshare", "--pid", "--fork", "--mount-proc", "--kill-child"}, "no answer"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> argv = c.prefix;
        argv.push_back(TERMINATE_TOOL);
        argv.push_back("--subscribe");
        const RunResult run = runToEnd(argv, {}, 30s);
        EXPECT_NE(run.output.find("refused: "), std::string::npos) << run.output;
        EXPECT_NE(run.output.find(c.refusal), std::string::npos) << run.output;
    }
}

// The session's roles are looked up once for many refreshes, and again when one of them has ended: here the shell
// that started the walk, one of its ancestors.
TEST(SessionRoles, AreKeptUntilOneOfThemEnds) {
    // No display and no bus is named, so the ancestors are all the roles there are.
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    ::unsetenv("XDG_RUNTIME_DIR");
    ChildProcess shell({"/bin/sh", "-c", std::string(TERMINATE_TOOL) + " --roles; true"});
    ASSERT_TRUE(waitUntil([&] { return shell.output().find("lookups 1\n") != std::string::npos; }, 20s))
        << shell.output();
    shell.signal(SIGKILL);
    EXPECT_TRUE(waitUntil([&] { return shell.output().find("lookups 2\n") != std::string::npos; }, 20s))
        << shell.output();
}

} // namespace
