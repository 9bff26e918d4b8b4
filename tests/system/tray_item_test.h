#pragma once

#include "child_process.h"
#include "session_bus.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace swivelton::testing {

// The real program with a StatusNotifierItem tray on a bus of the test's own: a home folder of its own that has
// been run before, a test program under a name only this test uses, and the program's item once the watcher holds
// it. A fixture adds the display and the tray (whose host needs an X display) and starts the program on it.
class TrayItemTest : public ::testing::Test {
protected:
    void prepareHome(const std::string& name) {
        home = makeTemporaryFolder("swivelton-" + name);
        target = home + "/swivelton-" + name + "-target";
        std::filesystem::copy_file("/bin/sleep", target);
        std::filesystem::permissions(target, std::filesystem::perms::owner_all);
        std::filesystem::create_directories(home + "/.config/swivelton");
        std::ofstream(home + "/.config/swivelton/registry.reg")
            << "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Swivelton]\n";
    }

    void TearDown() override {
        swivelton.reset();
        for (pid_t pid : processesRunning(target))
            ::kill(pid, SIGKILL);
        std::filesystem::remove_all(home);
    }

    void startOn(std::vector<std::string> displayEnvironment, const std::string& config) {
        displayEnvironment.insert(displayEnvironment.end(), {"HOME=" + home, "XDG_CONFIG_HOME=" + home + "/.config",
                                                             "XDG_DATA_HOME=" + home + "/.local"});
        swivelton = std::make_unique<ChildProcess>(std::vector<std::string>{SWIVELTON_BINARY, config},
                                                   mergedEnvironment(displayEnvironment, bus.environment()), home);
    }

    // The program's item, once the watcher holds it.
    bool findItem(const StatusNotifierTray& tray) {
        std::string service, path;
        if (!tray.firstItem(service, path))
            return false;
        item.emplace(bus, service, path);
        return true;
    }

    SessionBus bus;
    std::string home;
    std::string target;
    std::unique_ptr<ChildProcess> swivelton;
    std::optional<TrayItem> item;
};

} // namespace swivelton::testing
