#include "child_process.h"
#include "desktop_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace swivelton::testing;
using namespace std::chrono_literals;

namespace {

// The lines of one section of an ini file, without line ends.
std::vector<std::string> sectionLines(const std::string& content, const std::string& name) {
    std::vector<std::string> lines;
    std::istringstream in(content);
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.rfind('[', 0) == 0)
            inside = line == "[" + name + "]";
        else if (inside && !line.empty())
            lines.push_back(line);
    }
    return lines;
}

// The real program's options window, driven by keys alone as a user without a mouse would.
class EditorSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(desktop.ready()) << "no X server or tray";
        // A settings key without a last file: no welcome, and the options window opens with a blank configuration.
        std::filesystem::create_directories(desktop.home() + "/.config/swivelton");
        std::ofstream(registryFile()) << "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Swivelton]\n";
    }

    std::string registryFile() const { return desktop.home() + "/.config/swivelton/registry.reg"; }

    std::string activeWindowTitle() const {
        RunResult title =
            runToEnd({"/usr/bin/xdotool", "getactivewindow", "getwindowname"}, {"DISPLAY=" + desktop.display()}, 10s);
        while (!title.output.empty() && title.output.back() == '\n')
            title.output.pop_back();
        return title.exitCode == 0 ? title.output : std::string();
    }

    // Keys go to whatever has the focus, so each step first waits for its window to have it. A window manager
    // may leave the focus nowhere when a popup or a dialog closes; the window is then activated, as a click would.
    bool focused(const std::string& title) const {
        int polls = 0;
        return waitUntil(
            [&] {
                if (activeWindowTitle() == title)
                    return true;
                if (++polls % 50 == 0)
                    desktop.xdotool({"search", "--onlyvisible", "--name", "^" + title + "$", "windowactivate"});
                return false;
            },
            30s);
    }

    bool pressIn(const std::string& title, const std::vector<std::string>& keys) const {
        if (!focused(title)) {
            ADD_FAILURE() << "'" << title << "' does not have the focus; active: '" << activeWindowTitle() << "'";
            return false;
        }
        std::vector<std::string> arguments{"key", "--delay", "50"};
        arguments.insert(arguments.end(), keys.begin(), keys.end());
        return desktop.xdotool(arguments);
    }

    bool typeIn(const std::string& title, const std::string& text) const {
        return focused(title) && desktop.xdotool({"type", "--delay", "20", text});
    }

    bool shown(const std::string& title) const {
        return desktop.xdotool({"search", "--onlyvisible", "--name", "^" + title + "$"});
    }

    // Presses the keys that reach a list in the options window and its popup menu's "&Add"; a first Add shows
    // its hint over the entry dialog, which Enter closes.
    bool openAddDialog(const std::vector<std::string>& toTheList, const std::string& dialog) const {
        std::vector<std::string> keys = toTheList;
        keys.insert(keys.end(), {"Menu", "a"});
        return pressIn("Swivelton", keys) && pressIn("Important Hint", {"Return"}) && focused(dialog);
    }

    DesktopSession desktop;
};

TEST_F(EditorSystemTest, KeysAloneAddARunAndATerminateLineAndSaveThem) {
    // A process of the test's own for the picker to offer, under a name nothing else has.
    const std::string target = desktop.home() + "/swivelton-editor-target";
    std::filesystem::copy_file(TERMINATION_TARGET, target);
    std::filesystem::create_directory(desktop.home() + "/marks");
    ChildProcess victim({target, "handle-term", desktop.home() + "/marks"});
    ASSERT_TRUE(waitUntil([&] { return !std::filesystem::is_empty(desktop.home() + "/marks"); }, 20s));

    ChildProcess swivelton({SWIVELTON_BINARY}, desktop.environment(), desktop.home());

    ASSERT_TRUE(openAddDialog({}, "Program Entry")) << swivelton.output();
    ASSERT_TRUE(typeIn("Program Entry", target)) << swivelton.output();
    // Past the browse button to the arguments.
    ASSERT_TRUE(pressIn("Program Entry", {"Tab", "Tab"}));
    ASSERT_TRUE(typeIn("Program Entry", "600"));
    ASSERT_TRUE(pressIn("Program Entry", {"Return"}));

    // The focus is back on the Run list; the Terminate list follows it (past the BrowseKill button).
    ASSERT_TRUE(openAddDialog({"Tab", "Tab"}, "Process Entry")) << swivelton.output();
    ASSERT_TRUE(pressIn("Process Entry", {"Tab", "space"})) << swivelton.output();
    // The picker's rows start with the pid, and no other row starts with these digits and a blank: typing them
    // selects the target's row.
    ASSERT_TRUE(typeIn("Select a Process to Copy into Edit Box", std::to_string(victim.pid()))) << swivelton.output();
    ASSERT_TRUE(pressIn("Select a Process to Copy into Edit Box", {"Return"}));
    ASSERT_TRUE(pressIn("Process Entry", {"Return"})) << swivelton.output();

    // The File menu has no mnemonic: Alt alone reaches the menu bar.
    const std::string saved = desktop.home() + "/edited.tni";
    ASSERT_TRUE(pressIn("Swivelton", {"alt", "Down", "a"})) << swivelton.output();
    ASSERT_TRUE(typeIn("Save As...", saved)) << swivelton.output();
    ASSERT_TRUE(pressIn("Save As...", {"Return"}));
    // A blank configuration starts at login: saving it explains the autostart entry first.
    ASSERT_TRUE(pressIn("Note", {"Return"})) << swivelton.output();
    ASSERT_TRUE(waitUntil([&] { return shown("Swivelton - edited.tni"); }, 20s)) << swivelton.output();

    const std::string content = readFile(saved);
    EXPECT_EQ(sectionLines(content, "Run_Programs"), std::vector<std::string>{"0=1 " + target + " {arg 600}"})
        << content;
    EXPECT_EQ(sectionLines(content, "Terminate_Processes"),
              std::vector<std::string>{"0=1 " + std::filesystem::canonical(target).string() + " {learn}"})
        << content;

    swivelton.signal(SIGTERM);
    EXPECT_EQ(swivelton.waitForExit(20s), 0) << swivelton.output();
    EXPECT_NE(readFile(registryFile()).find("\"LastFile\"=\"" + saved + "\""), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(desktop.home() + "/.config/autostart/Swivelton1.desktop"));
    EXPECT_TRUE(victim.running());
}

// The picker's window-titles box, ticked with keys alone, is there again after a restart: the settings keep it.
TEST_F(EditorSystemTest, ThePickersTitlesBoxIsKeptAcrossARestart) {
    const std::string kept = "\"WindowTitles\"=dword:00000001";
    for (int run = 0; run < 2; ++run) {
        ChildProcess swivelton({SWIVELTON_BINARY}, desktop.environment(), desktop.home());
        if (run == 0) {
            ASSERT_TRUE(openAddDialog({"Tab", "Tab"}, "Process Entry")) << swivelton.output();
            ASSERT_TRUE(pressIn("Process Entry", {"Tab", "space"})) << swivelton.output();
            // Past REFRESH to the box.
            ASSERT_TRUE(pressIn("Select a Process to Copy into Edit Box", {"Tab", "Tab", "space", "Escape"}))
                << swivelton.output();
            ASSERT_TRUE(pressIn("Process Entry", {"Escape"})) << swivelton.output();
        } else {
            ASSERT_TRUE(waitUntil([&] { return shown("Swivelton"); }, 20s)) << swivelton.output();
        }
        swivelton.signal(SIGTERM);
        ASSERT_EQ(swivelton.waitForExit(20s), 0) << swivelton.output();
        // The second run saves what it read at its start.
        EXPECT_NE(readFile(registryFile()).find(kept), std::string::npos) << "run " << run << "\n"
                                                                          << readFile(registryFile());
    }
}

} // namespace
