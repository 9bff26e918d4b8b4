#include "child_process.h"
#include "desktop_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <utility>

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
    explicit EditorSystemTest(const std::string& screen = "1280x1024x24") : desktop(screen) {}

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

// Where a window manager's frame stands on the screen, and its size.
struct Frame {
    std::pair<int, int> place;
    int width = 0;
    int height = 0;
};

// A screen on which the options window takes the whole height.
class SmallScreenEditorTest : public EditorSystemTest {
protected:
    SmallScreenEditorTest() : EditorSystemTest("1024x768x24") {}

    std::string xwininfo(const std::vector<std::string>& arguments) const {
        std::vector<std::string> argv{"/usr/bin/xwininfo"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return runToEnd(argv, {"DISPLAY=" + desktop.display()}, 10s).output;
    }

    static std::string field(const std::string& text, const std::string& pattern) {
        std::smatch match;
        return std::regex_search(text, match, std::regex(pattern)) ? match[1].str() : std::string();
    }

    static int number(const std::string& text, const std::string& pattern) {
        return std::atoi(field(text, pattern).c_str());
    }

    // The options window of the process (the tray icon has the same title but is small, the tray menu may have it
    // and is a popup).
    std::string optionsWindowOf(int pid) const {
        for (const std::string& id : windowsOf(desktop.display(), pid)) {
            const std::string info = xwininfo({"-id", id});
            if (field(info, R"(Map State:\s+(\w+))") == "IsViewable" &&
                field(info, R"(Override Redirect State:\s+(\w+))") == "no" &&
                field(info, R"re(Window id: 0x[0-9a-f]+ "(.*)")re") == "Swivelton" &&
                number(info, R"(Width:\s+(\d+))") > 100)
                return id;
        }
        return {};
    }

    // The frame around the window: its ancestor that is a child of the root.
    Frame frameOf(std::string window) const {
        for (int depth = 0; depth < 8; ++depth) {
            const std::string tree = xwininfo({"-tree", "-id", window});
            const std::string parent = field(tree, R"(Parent window id: (0x[0-9a-f]+))");
            if (parent.empty() || parent == field(tree, R"(Root window id: (0x[0-9a-f]+))"))
                break;
            window = parent;
        }
        const std::string info = xwininfo({"-id", window});
        return {
            {number(info, R"(Absolute upper-left X:\s+(-?\d+))"), number(info, R"(Absolute upper-left Y:\s+(-?\d+))")},
            number(info, R"(Width:\s+(\d+))"),
            number(info, R"(Height:\s+(\d+))")};
    }

    // The options window's frame once the program shows the window and neither the window manager nor the program
    // has moved it for a second.
    Frame shownFrame(ChildProcess& swivelton) const {
        std::string window;
        if (!waitUntil([&] { return !(window = optionsWindowOf(swivelton.pid())).empty(); }, 30s)) {
            ADD_FAILURE() << "no options window\n" << swivelton.output();
            return {};
        }
        Frame last = frameOf(window);
        auto since = std::chrono::steady_clock::now();
        waitUntil(
            [&] {
                const Frame now = frameOf(window);
                if (now.place != last.place) {
                    last = now;
                    since = std::chrono::steady_clock::now();
                }
                return std::chrono::steady_clock::now() - since > 1s;
            },
            30s);
        return last;
    }

    void closeOptions(ChildProcess& swivelton) const {
        ASSERT_TRUE(pressIn("Swivelton", {"Escape"})) << swivelton.output();
        ASSERT_TRUE(waitUntil([&] { return optionsWindowOf(swivelton.pid()).empty(); }, 20s));
    }

    // The settings with a kept place of the options window.
    void keepPlace(int left, int top) const {
        char values[128];
        std::snprintf(values, sizeof values, "\"OptionWindow_Left\"=dword:%08x\n\"OptionWindow_Top\"=dword:%08x\n",
                      static_cast<unsigned>(left), static_cast<unsigned>(top));
        std::ofstream(registryFile()) << "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Swivelton]\n" << values;
    }

    // The place the settings keep, as (left, top).
    std::pair<int, int> keptPlace() const {
        const std::string settings = readFile(registryFile());
        const auto value = [&settings](const std::string& name) {
            return static_cast<int>(static_cast<std::int32_t>(
                std::stoul("0" + field(settings, "\"" + name + "\"=dword:([0-9a-f]+)"), nullptr, 16)));
        };
        return {value("OptionWindow_Left"), value("OptionWindow_Top")};
    }

    // The whole title bar (the frame's top edge) on the screen.
    static void expectTitleBarShown(const Frame& frame, const std::string& when) {
        EXPECT_GE(frame.place.first, 0) << when;
        EXPECT_GE(frame.place.second, 0) << when;
        EXPECT_LE(frame.place.first + frame.width, 1024) << when;
        EXPECT_LT(frame.place.second, 768) << when;
    }
};

// Closed and shown again, in the same run and in the next two, the options window stands where it stood, its title
// bar on the screen; the settings keep where its frame stood.
TEST_F(SmallScreenEditorTest, TheOptionsWindowOpensWhereItStoodWithItsTitleBarOnTheScreen) {
    std::optional<std::pair<int, int>> first;
    for (int run = 0; run < 3; ++run) {
        const std::string when = "run " + std::to_string(run);
        ChildProcess swivelton({SWIVELTON_BINARY}, desktop.environment(), desktop.home());
        const Frame frame = shownFrame(swivelton);
        expectTitleBarShown(frame, when);
        if (!first)
            first = frame.place;
        EXPECT_EQ(frame.place, *first) << when;
        closeOptions(swivelton);
        if (run == 0) {
            std::optional<std::string> icon;
            ASSERT_TRUE(waitUntil([&] { return (icon = desktop.trayIconOf(swivelton.pid())).has_value(); }, 30s));
            // The tray menu's Options item.
            ASSERT_TRUE(waitUntil(
                [&] {
                    desktop.xdotool({"mousemove", "--window", *icon, "6", "6", "click", "1"});
                    return waitUntil(
                        [&] {
                            desktop.xdotool({"key", "o"});
                            return !optionsWindowOf(swivelton.pid()).empty();
                        },
                        3s);
                },
                30s))
                << swivelton.output();
            EXPECT_EQ(shownFrame(swivelton).place, frame.place) << "shown again";
            closeOptions(swivelton);
        }
        swivelton.signal(SIGTERM);
        ASSERT_EQ(swivelton.waitForExit(20s), 0) << swivelton.output();
        EXPECT_EQ(keptPlace(), frame.place) << when << "\n" << readFile(registryFile());
    }
}

// A kept place is the frame's: the window opens there, or nearer to the screen where it would not fit. A place
// whose title bar would be off the screen is not used, also one that an earlier version saved that way.
TEST_F(SmallScreenEditorTest, AKeptPlaceIsTheFramesAndOneWithTheTitleBarOffTheScreenIsNotUsed) {
    struct Case {
        std::pair<int, int> kept;
        std::optional<std::pair<int, int>> shown;
    };
    for (const Case& test : {Case{{40, 0}, std::pair{40, 0}}, Case{{40, 300}, std::pair{40, 0}}, Case{{40, -20}, {}},
                             Case{{5000, 10}, {}}}) {
        const std::string when = "kept " + std::to_string(test.kept.first) + ", " + std::to_string(test.kept.second);
        keepPlace(test.kept.first, test.kept.second);
        ChildProcess swivelton({SWIVELTON_BINARY}, desktop.environment(), desktop.home());
        const Frame frame = shownFrame(swivelton);
        expectTitleBarShown(frame, when);
        if (test.shown) {
            EXPECT_EQ(frame.place, *test.shown) << when;
        }
        closeOptions(swivelton);
        swivelton.signal(SIGTERM);
        ASSERT_EQ(swivelton.waitForExit(20s), 0) << swivelton.output();
        EXPECT_EQ(keptPlace(), frame.place) << when;
    }
}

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
