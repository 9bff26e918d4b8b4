// Runs the termination engine on one pattern in a process of its own, so that a test can start it with fewer
// rights. Usage: terminate_tool PATTERN. Prints "by-pid N" for the first matching process, the messages, and
// "result N" of the whole termination. "terminate_tool --walk PATTERN" only terminates the matching processes;
// "terminate_tool --idle" waits for a signal, as another instance of the program; "terminate_tool --subscribe" prints
// whether the kernel sends it process events, or why not; "terminate_tool --roles" prints how many times the session's
// roles were looked up over two refreshes, then once more after a refresh that follows the end of its parent.
#include "config/toggle_config.h"
#include "platform/linux/app_paths.h"
#include "platform/linux/linux_process_backend.h"
#include "platform/linux/posix_file_system.h"
#include "platform/linux/process_events.h"
#include "process/terminator.h"
#include "process/wildcard.h"
#include "system_engine_host.h"

#include <iostream>
#include <unistd.h>

using namespace swivelton;

namespace {
class NoScreenSaver : public ScreenSaver {
public:
    bool disableScreenSaver() override { return false; }
    bool enableScreenSaver() override { return false; }
};
} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--idle") {
        for (;;)
            ::pause();
    }
    if (argc == 2 && std::string(argv[1]) == "--subscribe") {
        const Result<std::unique_ptr<ProcessEvents>> events = ProcessEvents::subscribe();
        std::cout << (events.ok() ? std::string("subscribed") : "refused: " + events.error()) << '\n';
        return 0;
    }
    if (argc == 2 && std::string(argv[1]) == "--roles") {
        LinuxProcessBackend backend{ownExecutablePath()};
        ProcessSnapshot snapshot(backend);
        snapshot.refresh(false);
        snapshot.refresh(false);
        std::cout << "lookups " << backend.roleLookups() << std::endl;
        const pid_t parent = ::getppid();
        for (int i = 0; i < 1000 && ::getppid() == parent; ++i)
            ::usleep(20000);
        snapshot.refresh(false);
        std::cout << "lookups " << backend.roleLookups() << std::endl;
        return 0;
    }
    const bool walkOnly = argc == 3 && std::string(argv[1]) == "--walk";
    if (argc != 2 && !walkOnly)
        return 64;
    const std::string pattern = argv[argc - 1];
    LinuxProcessBackend backend{ownExecutablePath()};
    ProcessSnapshot snapshot(backend);
    NoScreenSaver screenSaver;
    testing::SystemEngineHost host;
    PosixFileSystem files;
    ToggleConfig config(host, backend.pathStyle(), files);
    Terminator terminator(backend, snapshot, screenSaver, host, config);

    snapshot.refresh(false);
    for (const SnapshotRow& row : walkOnly ? std::vector<SnapshotRow>() : snapshot.rows()) {
        if (WildcardMask(pattern, backend.pathStyle()).matches(row.matchText)) {
            std::cout << "by-pid " << static_cast<int>(terminator.terminateByPid(row.process, 500, false)) << '\n';
            break;
        }
    }
    const TerminationResult result = terminator.terminateMatching(pattern, false, false, false);
    for (const std::string& message : host.messages)
        std::cout << "message " << message << '\n';
    std::cout << "result " << static_cast<int>(result) << '\n';
    return 0;
}
