/*
 * Pins how ToggleConfig turns INI text into settings and check lists and writes them back:
 * defaults, number forms, list numbering, length limits, failures and the exact text of a saved
 * file. The fixture's in-memory files, recorded messages and config are shared by the steps of one
 * test and built anew for the next. Most tests load text or set fields, then compare the public
 * fields, the stored text or the messages. A save builds on the text of the last load or save, so
 * the order of these calls decides what the output holds.
 */
#include "config/toggle_config.h"

#include "memory_file_system.h"
#include "recording_messages.h"

#include <gtest/gtest.h>

using namespace swivelton;
using swivelton::testing::MemoryFileSystem;
using swivelton::testing::RecordingMessages;

namespace {

// Flattens a list into plain pairs, so one comparison covers the text, the check state and the
// order of its items.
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
    // Has to stay below files and messages: members are built in declaration order, and this one
    // is constructed from both.
    ToggleConfig config{messages, PathStyle::Posix, files};

    // Replaces config.tni and loads it into the shared config. A failed ASSERT_TRUE here leaves
    // only this helper, so the calling test still runs on with whatever config then holds.
    void load(const std::string& content) {
        files.write("config.tni", content);
        ASSERT_TRUE(config.loadFromFile("config.tni"));
    }
};

// There are two sets of defaults. A new or reset config has a delay of 150 and filled tooltips,
// while a loaded file that lacks the keys gives 200 and empty tooltips.
TEST_F(ToggleConfigTest, ResetAndAbsentDefaultsDiffer) {
    EXPECT_EQ(config.messageDelay, 150);
    EXPECT_EQ(config.onTooltip, "Swivelton: Double-Click to Terminate Processes");
    EXPECT_EQ(config.offTooltip, "Swivelton: Double-Click to Run Programs");

    // This item has to be gone after the load, which shows that loading replaces the lists even
    // when the file has no section for them.
    config.runList.append("x", true);
    load("[Unrelated]\nkey=value\n");
    EXPECT_TRUE(config.startAtLogin);
    EXPECT_EQ(config.messageDelay, 200);
    EXPECT_EQ(config.onTooltip, "");
    EXPECT_EQ(config.offTooltip, "");
    EXPECT_EQ(config.onIconFile, "");
    EXPECT_FALSE(config.quitAfterActivating || config.activateOnLaunch || config.hideErrors ||
                 config.hideSplashScreen || config.browseKillDefaultChecks);
    EXPECT_EQ(config.startLocation, StartLocation::Tray);
    EXPECT_EQ(config.doubleClickAction, DoubleClickAction::Toggle);
    EXPECT_EQ(config.startState, StartState::On);
    EXPECT_TRUE(config.runList.empty());
    EXPECT_TRUE(config.terminateList.empty());

    config.resetToDefaults();
    EXPECT_EQ(config.messageDelay, 150);
    EXPECT_EQ(config.offTooltip, "Swivelton: Double-Click to Run Programs");
}

// A missing file loads as an empty one; one that cannot be read changes nothing, so no list is lost.
TEST_F(ToggleConfigTest, MissingFilesLoadAsEmptyUnreadableOnesChangeNothing) {
    EXPECT_TRUE(config.loadFromFile("missing.tni"));
    EXPECT_EQ(config.messageDelay, 200);
    config.runList.append("/bin/kept", true);
    // 5 is neither the reset default (150) nor the value for an absent key (200), so a failed load
    // that touched the field in either way would show.
    config.messageDelay = 5;
    files.addOther("fifo.tni");
    EXPECT_FALSE(config.loadFromFile("fifo.tni"));
    EXPECT_EQ(config.messageDelay, 5);
    ASSERT_EQ(config.runList.size(), 1u);
    EXPECT_EQ(config.runList.at(0).line, "/bin/kept");
    // The failed load is reported by its return value alone; no message is sent.
    EXPECT_TRUE(messages.texts.empty());
}

TEST_F(ToggleConfigTest, NewFileHasTheFixedOrderAndReadsBackWhole) {
    // The values set here differ from what a load gives for an absent key, so a setting that is
    // lost on the way to the file or back cannot pass unnoticed below.
    config.startAtLogin = false;
    config.hideSplashScreen = true;
    config.quitAfterActivating = true;
    config.activateOnLaunch = true;
    config.startLocation = StartLocation::BrowseKill;
    config.startState = StartState::Off;
    config.doubleClickAction = DoubleClickAction::Options;
    config.browseKillDefaultChecks = true;
    config.hideErrors = true;
    config.messageDelay = 700;
    config.onIconFile = "/icons/on.png";
    config.offIconFile = "/icons/off.svg";
    config.onTooltip = "On";
    config.offTooltip = "Off";
    config.runList.append("/usr/bin/kate {arg --new} {min}", true);
    config.runList.append("/opt/tools/a-very-long-program-name x", false);
    config.terminateList.append("*/kate {polite}", true);
    config.offWhileGameMode = true;
    config.triggerList.append("/games/*.bin", true);
    config.triggerList.append("Game Window", false);
    ASSERT_TRUE(config.saveToFile("new.tni"));

    // The whole text is compared, so a renamed key, a changed order or a missing blank line
    // between sections fails here. Choices are stored as numbers, for example Start_State=1 for
    // Off and DoubleClick_Action=2 for Options. A list item is stored under its index from zero,
    // as 1 or 0 for the check state, one space and the line itself.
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
                                     "Off_while_game_mode=1\n"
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
                                     "0=1 */kate {polite}\n"
                                     "\n"
                                     "[Trigger_Processes]\n"
                                     "0=1 /games/*.bin\n"
                                     "1=0 Game Window\n");

    RecordingMessages otherMessages;
    // A second object reads the file back, so the values can only come from the stored text and
    // not from fields set above.
    ToggleConfig other(otherMessages, PathStyle::Posix, files);
    ASSERT_TRUE(other.loadFromFile("new.tni"));
    EXPECT_FALSE(other.startAtLogin);
    EXPECT_TRUE(other.hideSplashScreen && other.quitAfterActivating && other.activateOnLaunch &&
                other.browseKillDefaultChecks && other.hideErrors);
    EXPECT_EQ(other.startLocation, StartLocation::BrowseKill);
    EXPECT_EQ(other.startState, StartState::Off);
    EXPECT_EQ(other.doubleClickAction, DoubleClickAction::Options);
    EXPECT_EQ(other.messageDelay, 700);
    EXPECT_EQ(other.offIconFile, "/icons/off.svg");
    EXPECT_EQ(other.offTooltip, "Off");
    EXPECT_EQ(itemsOf(other.runList), itemsOf(config.runList));
    EXPECT_EQ(itemsOf(other.terminateList), itemsOf(config.terminateList));
    EXPECT_TRUE(other.offWhileGameMode);
    EXPECT_EQ(itemsOf(other.triggerList), itemsOf(config.triggerList));
}

TEST_F(ToggleConfigTest, IntegersAndBooleans) {
    // Hexadecimal is accepted with either case of the x, so 0x1F gives 31 and 0X2 gives 2, which
    // is Options. For a boolean, a number other than zero such as -3 is true. Text without a
    // usable number (abc, a bare 0x, yes) ends up at the same value as an absent key.
    load("[Configuration]\nMessage_Delay=0x1F\nHide_errors=-3\nDoubleClick_Action=0X2\n"
         "[Startup_Options]\nStart_State=abc\nStart_Location=0x\nStart_with_windows=0\nQuit_after_activate=yes\n");
    EXPECT_EQ(config.messageDelay, 31);
    EXPECT_TRUE(config.hideErrors);
    EXPECT_EQ(config.doubleClickAction, DoubleClickAction::Options);
    EXPECT_EQ(config.startState, StartState::On);
    EXPECT_EQ(config.startLocation, StartLocation::Tray);
    EXPECT_FALSE(config.startAtLogin);
    EXPECT_FALSE(config.quitAfterActivating);

    // The delay was 31 before this load, so 200 is the value for an absent key and not a leftover.
    load("[Configuration]\nMessage_Delay=fast\n");
    EXPECT_EQ(config.messageDelay, 200);
    // This number does not fit in 32 bits. It is treated like unreadable text, not wrapped or
    // clamped.
    load("[Configuration]\nMessage_Delay=99999999999\n");
    EXPECT_EQ(config.messageDelay, 200);
}

TEST_F(ToggleConfigTest, ListReadingRules) {
    // The section name is found although its case differs from the one that saving writes.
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
    // The first character is the check state, and only 1 means checked; the second is dropped as
    // the separator, and the rest is the line. So "x  leading" keeps one of its two blanks.
    // Surrounding quotes go first: the quoted value then starts with two blanks, which are taken
    // as state and separator, leaving "quoted" unchecked. Key 4 is missing, which ends the list
    // before key 5.
    EXPECT_EQ(
        itemsOf(config.runList),
        (std::vector<std::pair<std::string, bool>>{
            {"checked", true}, {"two means unchecked", false}, {" leading blank kept", false}, {"quoted", false}}));
    // The value "1" has no room for a line after the state, and it ends the list just as a missing
    // key does, so key 2 is not read.
    EXPECT_EQ(itemsOf(config.terminateList), (std::vector<std::pair<std::string, bool>>{{"first", true}}));

    // The marker value ends the list too, instead of being split into a state and a line, so "c"
    // is not loaded.
    load("[Run_Programs]\n0=1 a\n1=___DONE___\n2=1 c\n");
    EXPECT_EQ(config.runList.size(), 1u);
}

// A line longer than a value may be is cut there and the user is told where: one message for the file. Lines at the
// limit, in characters rather than bytes, are whole.
TEST_F(ToggleConfigTest, CutLinesAreTold) {
    // With the state and the separator in front, 2045 characters make a value of 2047.
    const std::string atLimit(2045, 'a');
    std::string wide;
    // One character in two bytes, so this line is 4090 bytes long and still within the limit.
    for (int i = 0; i < 2045; ++i)
        wide += "\xc3\xa9";
    load("[Run_Programs]\n0=1 " + atLimit + "\n1=1 " + wide + "\n[Terminate_Processes]\n0=1 short\n1=1 " +
         std::string(3000, 'b') + "\n[Trigger_Processes]\n0=0 \"" + std::string(2046, 'c') + "\"\n");
    EXPECT_EQ(config.runList.at(0).line, atLimit);
    EXPECT_EQ(config.runList.at(1).line, wide);
    EXPECT_EQ(config.terminateList.at(1).line, std::string(2045, 'b'));
    EXPECT_EQ(messages.texts, std::vector<std::string>{"2 line(s) cut, the first: [Terminate_Processes] line 2"});
}

TEST_F(ToggleConfigTest, SavingKeepsOtherLinesAndRenumbersLists) {
    load("; hand-written\n"
         "[Run_Programs]\n0=1 a\n1=1 b\n3=1 d\n"
         "[Terminate_Processes]\n0=1 p\n1=1 q\n2=1 r\n3=1 s\n4=1 t\n"
         "[Icons]\nOn_Tooltip=On\nCustom=mine\n"
         "[Extra]\nfoo=bar\n");
    // Key 2 is missing, so "d" under key 3 is not loaded, and the save below drops it from the
    // file.
    EXPECT_EQ(config.runList.size(), 2u);
    config.terminateList.clear();
    for (const char* line : {"p", "q", "r"})
        config.terminateList.append(line, true);
    ASSERT_TRUE(config.saveToFile("config.tni"));
    const std::string saved = files.read("config.tni");
    // Comments, unknown sections and unknown keys stay where they were, and known keys missing
    // from an existing section are added at its end. The list sections are taken out and written
    // anew at the end, so no old entry such as 3=1 s survives behind a shorter list. The empty
    // trigger list gets no section.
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
                     "Message_Delay=200\nOff_while_game_mode=0\n"
                     "\n"
                     "[Run_Programs]\n0=1 a\n1=1 b\n"
                     "\n"
                     "[Terminate_Processes]\n0=1 p\n1=1 q\n2=1 r\n");
    // Saving again must change nothing; otherwise blank lines or keys would pile up with each
    // save.
    ASSERT_TRUE(config.saveToFile("config.tni"));
    EXPECT_EQ(files.read("config.tni"), saved);
}

// The file as loaded or saved is kept for the next save; a file changed on disk since then is read again, so what
// another writer put there is kept too.
TEST_F(ToggleConfigTest, SavingAfterTheFileChangedOnDiskKeepsTheChange) {
    load("[Extra]\nfoo=bar\n");
    ASSERT_TRUE(config.saveToFile("config.tni"));
    const std::string saved = files.read("config.tni");
    for (const std::string added : {"[Mine]\nkept=yes\n", "; and a comment\n"}) {
        // The text is added behind the back of config, which is not loaded again before the save.
        // The second round also starts from a file that config has just written itself.
        files.write("config.tni", files.read("config.tni") + added);
        ASSERT_TRUE(config.saveToFile("config.tni"));
        EXPECT_NE(files.read("config.tni").find(added), std::string::npos) << files.read("config.tni");
    }
    // Replaced by another file under the same name.
    files.write("config.tni", "[Other]\nx=1\n");
    ASSERT_TRUE(config.saveToFile("config.tni"));
    // The new file's text comes first and the settings follow it. The earlier [Extra] section must
    // not return, because the text kept from the last save is dropped rather than merged.
    EXPECT_TRUE(files.read("config.tni").starts_with("[Other]\nx=1\n")) << files.read("config.tni");
    EXPECT_EQ(files.read("config.tni").find("foo=bar"), std::string::npos);
    EXPECT_NE(saved, files.read("config.tni"));
}

TEST_F(ToggleConfigTest, EmptyLinesAreLeftOutSoTheListGoesOn) {
    config.runList.append("first", true);
    config.runList.append("   ", true);
    config.runList.append("", false);
    config.runList.append("second", false);
    config.runList.append("with\nbreak", true);
    ASSERT_TRUE(config.saveToFile("config.tni"));
    ASSERT_TRUE(config.loadFromFile("config.tni"));
    // A value without a line ends a list on reading, so an empty entry in the file could hide
    // "second". The entries are numbered without a gap instead. A line break inside an item
    // becomes a question mark, since an item has to fit on one line of the file.
    EXPECT_EQ(itemsOf(config.runList),
              (std::vector<std::pair<std::string, bool>>{{"first", true}, {"second", false}, {"with?break", true}}));
}

// More items than new lines may make (a file written by hand or by another program) are kept through a save.
TEST_F(ToggleConfigTest, LongListsAreReadAndWrittenWhole) {
    std::string section;
    // Even indexes are checked and odd ones are not, so entry 1 is "1=0 p1" and a shifted state
    // would show.
    for (int i = 0; i < 12000; ++i)
        section += std::to_string(i) + "=" + (i % 2 ? "0" : "1") + " p" + std::to_string(i) + "\n";
    load("[Terminate_Processes]\n" + section);
    EXPECT_TRUE(messages.texts.empty());
    ASSERT_EQ(config.terminateList.size(), 12000u);
    EXPECT_EQ(config.terminateList.at(11999).line, "p11999");
    // The limit applies to append, which refuses here, while loading has already gone past it.
    EXPECT_FALSE(config.terminateList.append("one more", true));

    ASSERT_TRUE(config.saveToFile("copy.tni"));
    // With no trigger items this is the last section, so the end of the file can be compared with
    // the input as it was.
    EXPECT_TRUE(files.read("copy.tni").ends_with("[Terminate_Processes]\n" + section));
    ToggleConfig next(messages, PathStyle::Posix, files);
    ASSERT_TRUE(next.loadFromFile("copy.tni"));
    EXPECT_EQ(itemsOf(next.terminateList), itemsOf(config.terminateList));
}

TEST_F(ToggleConfigTest, FailedSaveSaysSoAndKeepsTheOldFile) {
    files.write("config.tni", "[Swivelton]\nFileVersion=1\n");
    files.addOther("folder.tni");
    EXPECT_FALSE(config.saveToFile("folder.tni"));
    // Unlike a failed load, a failed save tells the user, once and with the path.
    EXPECT_EQ(messages.texts, std::vector<std::string>{"Unable to write to folder.tni"});
    EXPECT_EQ(files.read("config.tni"), "[Swivelton]\nFileVersion=1\n");
}

TEST_F(ToggleConfigTest, DamagedFilesLoadWhatTheRulesAllow) {
    std::string garbage;
    // 7919 is odd, so each run of 256 steps yields every byte value once, zero bytes and line
    // breaks included.
    for (int i = 0; i < 4096; ++i)
        garbage += static_cast<char>((i * 7919) % 256);
    const std::string megabyteLine(1 << 20, 'x');
    for (const std::string& content : std::vector<std::string>{
             garbage, "[Run_Programs]\r\n0=1 crlf\r\n1=1 no newline at end", "\xEF\xBB\xBF[Run_Programs]\n0=1 bom\n",
             "[Run_Programs]\n0=1 " + megabyteLine + "\n1=1 next\n", "0=1 outside\n[Run_Programs]\n0=0 inside\n"}) {
        files.write("config.tni", content);
        // The result is ignored on purpose: the loop asks only that each content can be loaded,
        // one after another, into the same config.
        config.loadFromFile("config.tni");
    }
    // Only the last content counts here. Its first entry stands before any section header and so
    // belongs to no list.
    EXPECT_EQ(itemsOf(config.runList), (std::vector<std::pair<std::string, bool>>{{"inside", false}}));
    load("[Run_Programs]\r\n0=1 crlf\r\n1=1 no newline at end");
    EXPECT_EQ(itemsOf(config.runList),
              (std::vector<std::pair<std::string, bool>>{{"crlf", true}, {"no newline at end", true}}));
    // The text starts with a UTF-8 byte order mark. If it were not skipped, the first line would
    // not read as a section header and the list would be empty.
    load("\xEF\xBB\xBF[Run_Programs]\n0=1 bom\n");
    EXPECT_EQ(config.runList.size(), 1u);
    load("[Run_Programs]\n0=1 " + megabyteLine + "\n1=1 next\n");
    // The rest of the overlong line is dropped and does not spill into the next entry.
    EXPECT_EQ(config.runList.at(0).line.size(), 2045u);
    EXPECT_EQ(config.runList.at(1).line, "next");
}

} // namespace
