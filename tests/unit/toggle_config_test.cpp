#include "config/toggle_config.h"

#include "memory_file_system.h"
#include "recording_messages.h"

#include <gtest/gtest.h>

using namespace swivelton;
using swivelton::testing::MemoryFileSystem;
using swivelton::testing::RecordingMessages;

namespace {

std::vector<std::pair<std::string, bool>> itemsOf(const CheckList& list) {
    std::vector<std::pair<std::string, bool>> items;
    for (const CheckItem& item : list.items())
        items.emplace_back(item.line, item.checked);
    return items;
}

class ToggleConfigTest : public ::testing::Test {
protected:
    MemoryFileSystem files;
    RecordingMessages messages;
    ToggleConfig config{messages, PathStyle::Posix, files};

    void load(const std::string& content) {
        files.write("config.tni", content);
        ASSERT_TRUE(config.LoadFromFile("config.tni"));
    }
};

TEST_F(ToggleConfigTest, ResetAndAbsentDefaultsDiffer) {
    EXPECT_EQ(config.Message_Delay, 150);
    EXPECT_EQ(config.On_Tooltip, "Swivelton: Double-Click to Terminate Processes");
    EXPECT_EQ(config.Off_Tooltip, "Swivelton: Double-Click to Run Programs");

    config.RunList.append("x", true);
    load("[Unrelated]\nkey=value\n");
    EXPECT_TRUE(config.Start_with_windows);
    EXPECT_EQ(config.Message_Delay, 200);
    EXPECT_EQ(config.On_Tooltip, "");
    EXPECT_EQ(config.Off_Tooltip, "");
    EXPECT_EQ(config.Alternate_On_Icon, "");
    EXPECT_FALSE(config.Quit_after_activate || config.Activate_onLaunch || config.Hide_errors ||
                 config.Hide_Splashscreen || config.BrowseKill_DefaultChecks);
    EXPECT_EQ(config.Start_Location, StartLocation::Tray);
    EXPECT_EQ(config.DoubleClick_Action, DoubleClickAction::Toggle);
    EXPECT_EQ(config.Start_State, StartState::On);
    EXPECT_TRUE(config.RunList.empty());
    EXPECT_TRUE(config.TerminateList.empty());

    config.ResetToDefaults();
    EXPECT_EQ(config.Message_Delay, 150);
    EXPECT_EQ(config.Off_Tooltip, "Swivelton: Double-Click to Run Programs");
}

// A missing file loads as an empty one; one that cannot be read changes nothing, so no list is lost.
TEST_F(ToggleConfigTest, MissingFilesLoadAsEmptyUnreadableOnesChangeNothing) {
    EXPECT_TRUE(config.LoadFromFile("missing.tni"));
    EXPECT_EQ(config.Message_Delay, 200);
    config.RunList.append("/bin/kept", true);
    config.Message_Delay = 5;
    files.addOther("fifo.tni");
    EXPECT_FALSE(config.LoadFromFile("fifo.tni"));
    EXPECT_EQ(config.Message_Delay, 5);
    ASSERT_EQ(config.RunList.size(), 1u);
    EXPECT_EQ(config.RunList.at(0).line, "/bin/kept");
    EXPECT_TRUE(messages.texts.empty());
}

TEST_F(ToggleConfigTest, NewFileHasTheFixedOrderAndReadsBackWhole) {
    config.Start_with_windows = false;
    config.Hide_Splashscreen = true;
    config.Quit_after_activate = true;
    config.Activate_onLaunch = true;
    config.Start_Location = StartLocation::BrowseKill;
    config.Start_State = StartState::Off;
    config.DoubleClick_Action = DoubleClickAction::Options;
    config.BrowseKill_DefaultChecks = true;
    config.Hide_errors = true;
    config.Message_Delay = 700;
    config.Alternate_On_Icon = "/icons/on.png";
    config.Alternate_Off_Icon = "/icons/off.svg";
    config.On_Tooltip = "On";
    config.Off_Tooltip = "Off";
    config.RunList.append("/usr/bin/kate {arg --new} {min}", true);
    config.RunList.append("/opt/tools/a-very-long-program-name x", false);
    config.TerminateList.append("*/kate {polite}", true);
    ASSERT_TRUE(config.SaveToFile("new.tni"));

    EXPECT_EQ(files.read("new.tni"), "[Swivelton]\n"
                                     "FileVersion=1\n"
                                     "\n"
                                     "[Startup_Options]\n"
                                     "Start_with_windows=0\n"
                                     "Hide_Splashscreen=1\n"
                                     "Quit_after_activate=1\n"
                                     "Activate_onLaunch=1\n"
                                     "Start_Location=1\n"
                                     "Start_State=1\n"
                                     "\n"
                                     "[Configuration]\n"
                                     "DoubleClick_Action=2\n"
                                     "BrowseKill_DefaultChecks=1\n"
                                     "Hide_errors=1\n"
                                     "Message_Delay=700\n"
                                     "\n"
                                     "[Icons]\n"
                                     "Alternate_On_Icon=/icons/on.png\n"
                                     "Alternate_Off_Icon=/icons/off.svg\n"
                                     "On_Tooltip=On\n"
                                     "Off_Tooltip=Off\n"
                                     "\n"
                                     "[Run_Programs]\n"
                                     "0=1 /usr/bin/kate {arg --new} {min}\n"
                                     "1=0 /opt/tools/a-very-long-program-name x\n"
                                     "\n"
                                     "[Terminate_Processes]\n"
                                     "0=1 */kate {polite}\n");

    RecordingMessages otherMessages;
    ToggleConfig other(otherMessages, PathStyle::Posix, files);
    ASSERT_TRUE(other.LoadFromFile("new.tni"));
    EXPECT_FALSE(other.Start_with_windows);
    EXPECT_TRUE(other.Hide_Splashscreen && other.Quit_after_activate && other.Activate_onLaunch &&
                other.BrowseKill_DefaultChecks && other.Hide_errors);
    EXPECT_EQ(other.Start_Location, StartLocation::BrowseKill);
    EXPECT_EQ(other.Start_State, StartState::Off);
    EXPECT_EQ(other.DoubleClick_Action, DoubleClickAction::Options);
    EXPECT_EQ(other.Message_Delay, 700);
    EXPECT_EQ(other.Alternate_Off_Icon, "/icons/off.svg");
    EXPECT_EQ(other.Off_Tooltip, "Off");
    EXPECT_EQ(itemsOf(other.RunList), itemsOf(config.RunList));
    EXPECT_EQ(itemsOf(other.TerminateList), itemsOf(config.TerminateList));
}

TEST_F(ToggleConfigTest, IntegersAndBooleans) {
    load("[Configuration]\nMessage_Delay=0x1F\nHide_errors=-3\nDoubleClick_Action=0X2\n"
         "[Startup_Options]\nStart_State=abc\nStart_Location=0x\nStart_with_windows=0\nQuit_after_activate=yes\n");
    EXPECT_EQ(config.Message_Delay, 31);
    EXPECT_TRUE(config.Hide_errors);
    EXPECT_EQ(config.DoubleClick_Action, DoubleClickAction::Options);
    EXPECT_EQ(config.Start_State, StartState::On);
    EXPECT_EQ(config.Start_Location, StartLocation::Tray);
    EXPECT_FALSE(config.Start_with_windows);
    EXPECT_FALSE(config.Quit_after_activate);

    load("[Configuration]\nMessage_Delay=fast\n");
    EXPECT_EQ(config.Message_Delay, 200);
    load("[Configuration]\nMessage_Delay=99999999999\n");
    EXPECT_EQ(config.Message_Delay, 200);
}

TEST_F(ToggleConfigTest, ListReadingRules) {
    load("[run_programs]\n"
         "0=1 checked\n"
         "1=2 two means unchecked\n"
         "2=x  leading blank kept\n"
         "3=\"  quoted\"\n"
         "5=1 after a gap\n"
         "[Terminate_Processes]\n"
         "0=1 first\n"
         "1=1\n"
         "2=1 after a short value\n");
    EXPECT_EQ(
        itemsOf(config.RunList),
        (std::vector<std::pair<std::string, bool>>{
            {"checked", true}, {"two means unchecked", false}, {" leading blank kept", false}, {"quoted", false}}));
    EXPECT_EQ(itemsOf(config.TerminateList), (std::vector<std::pair<std::string, bool>>{{"first", true}}));

    load("[Run_Programs]\n0=1 a\n1=___DONE___\n2=1 c\n");
    EXPECT_EQ(config.RunList.size(), 1u);
}

TEST_F(ToggleConfigTest, SavingKeepsOtherLinesAndRenumbersLists) {
    load("; hand-written\n"
         "[Run_Programs]\n0=1 a\n1=1 b\n3=1 d\n"
         "[Terminate_Processes]\n0=1 p\n1=1 q\n2=1 r\n3=1 s\n4=1 t\n"
         "[Icons]\nOn_Tooltip=On\nCustom=mine\n"
         "[Extra]\nfoo=bar\n");
    EXPECT_EQ(config.RunList.size(), 2u);
    config.TerminateList.clear();
    for (const char* line : {"p", "q", "r"})
        config.TerminateList.append(line, true);
    ASSERT_TRUE(config.SaveToFile("config.tni"));
    const std::string saved = files.read("config.tni");
    EXPECT_EQ(saved, "; hand-written\n"
                     "[Icons]\nOn_Tooltip=On\nCustom=mine\nAlternate_On_Icon=\nAlternate_Off_Icon=\nOff_Tooltip=\n"
                     "[Extra]\nfoo=bar\n"
                     "\n"
                     "[Swivelton]\nFileVersion=1\n"
                     "\n"
                     "[Startup_Options]\nStart_with_windows=1\nHide_Splashscreen=0\nQuit_after_activate=0\n"
                     "Activate_onLaunch=0\nStart_Location=0\nStart_State=0\n"
                     "\n"
                     "[Configuration]\nDoubleClick_Action=0\nBrowseKill_DefaultChecks=0\nHide_errors=0\n"
                     "Message_Delay=200\n"
                     "\n"
                     "[Run_Programs]\n0=1 a\n1=1 b\n"
                     "\n"
                     "[Terminate_Processes]\n0=1 p\n1=1 q\n2=1 r\n");
    ASSERT_TRUE(config.SaveToFile("config.tni"));
    EXPECT_EQ(files.read("config.tni"), saved);
}

// The file as loaded or saved is kept for the next save; a file changed on disk since then is read again, so what
// another writer put there is kept too.
TEST_F(ToggleConfigTest, SavingAfterTheFileChangedOnDiskKeepsTheChange) {
    load("[Extra]\nfoo=bar\n");
    ASSERT_TRUE(config.SaveToFile("config.tni"));
    const std::string saved = files.read("config.tni");
    for (const std::string added : {"[Mine]\nkept=yes\n", "; and a comment\n"}) {
        files.write("config.tni", files.read("config.tni") + added);
        ASSERT_TRUE(config.SaveToFile("config.tni"));
        EXPECT_NE(files.read("config.tni").find(added), std::string::npos) << files.read("config.tni");
    }
    // Replaced by another file under the same name.
    files.write("config.tni", "[Other]\nx=1\n");
    ASSERT_TRUE(config.SaveToFile("config.tni"));
    EXPECT_TRUE(files.read("config.tni").starts_with("[Other]\nx=1\n")) << files.read("config.tni");
    EXPECT_EQ(files.read("config.tni").find("foo=bar"), std::string::npos);
    EXPECT_NE(saved, files.read("config.tni"));
}

TEST_F(ToggleConfigTest, EmptyLinesAreLeftOutSoTheListGoesOn) {
    config.RunList.append("first", true);
    config.RunList.append("   ", true);
    config.RunList.append("", false);
    config.RunList.append("second", false);
    config.RunList.append("with\nbreak", true);
    ASSERT_TRUE(config.SaveToFile("config.tni"));
    ASSERT_TRUE(config.LoadFromFile("config.tni"));
    EXPECT_EQ(itemsOf(config.RunList),
              (std::vector<std::pair<std::string, bool>>{{"first", true}, {"second", false}, {"with?break", true}}));
}

TEST_F(ToggleConfigTest, LongListsLoad9999ItemsAndSayWhatWasLeft) {
    std::string content = "[Terminate_Processes]\n";
    for (int i = 0; i < 10001; ++i)
        content += std::to_string(i) + "=1 p" + std::to_string(i) + "\n";
    load(content);
    EXPECT_EQ(config.TerminateList.size(), 9999u);
    EXPECT_EQ(config.TerminateList.at(9998).line, "p9998");
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_EQ(messages.texts[0], "Only the first 9999 items of [Terminate_Processes] in config.tni were loaded.");
}

TEST_F(ToggleConfigTest, FailedSaveSaysSoAndKeepsTheOldFile) {
    files.write("config.tni", "[Swivelton]\nFileVersion=1\n");
    files.addOther("folder.tni");
    EXPECT_FALSE(config.SaveToFile("folder.tni"));
    EXPECT_EQ(messages.texts, std::vector<std::string>{"Unable to write to folder.tni"});
    EXPECT_EQ(files.read("config.tni"), "[Swivelton]\nFileVersion=1\n");
}

TEST_F(ToggleConfigTest, DamagedFilesLoadWhatTheRulesAllow) {
    std::string garbage;
    for (int i = 0; i < 4096; ++i)
        garbage += static_cast<char>((i * 7919) % 256);
    const std::string megabyteLine(1 << 20, 'x');
    for (const std::string& content : std::vector<std::string>{
             garbage, "[Run_Programs]\r\n0=1 crlf\r\n1=1 no newline at end", "\xEF\xBB\xBF[Run_Programs]\n0=1 bom\n",
             "[Run_Programs]\n0=1 " + megabyteLine + "\n1=1 next\n", "0=1 outside\n[Run_Programs]\n0=0 inside\n"}) {
        files.write("config.tni", content);
        config.LoadFromFile("config.tni");
    }
    EXPECT_EQ(itemsOf(config.RunList), (std::vector<std::pair<std::string, bool>>{{"inside", false}}));
    load("[Run_Programs]\r\n0=1 crlf\r\n1=1 no newline at end");
    EXPECT_EQ(itemsOf(config.RunList),
              (std::vector<std::pair<std::string, bool>>{{"crlf", true}, {"no newline at end", true}}));
    load("\xEF\xBB\xBF[Run_Programs]\n0=1 bom\n");
    EXPECT_EQ(config.RunList.size(), 1u);
    load("[Run_Programs]\n0=1 " + megabyteLine + "\n1=1 next\n");
    EXPECT_EQ(config.RunList.at(0).line.size(), 2045u);
    EXPECT_EQ(config.RunList.at(1).line, "next");
}

} // namespace
