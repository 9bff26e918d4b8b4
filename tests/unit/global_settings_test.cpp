#include "config/global_settings.h"
#include "faulty_registry.h"
#include "platform/linux/reg_file_registry.h"
#include "recording_messages.h"
#include "temporary_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

using namespace swivelton;
using namespace swivelton::testing;

namespace {

class CountingWelcome : public WelcomeWindows {
public:
    void showWelcome() override { ++shown; }
    int shown = 0;
};

class FakeWindowSizes : public WindowSizes {
public:
    int outerSize(SavedSize size) const override { return sizes.at(size); }
    void setOuterSize(SavedSize size, int pixels) override { sizes[size] = pixels; }
    std::map<SavedSize, int> sizes{
        {SavedSize::OptionWindowWidth, 633},     {SavedSize::OptionWindowHeight, 578},
        {SavedSize::ProcWindowWidth, 693},       {SavedSize::ProcWindowHeight, 509},
        {SavedSize::BrowsekillWindowWidth, 635}, {SavedSize::BrowsekillWindowHeight, 524},
    };
};

const std::map<SavedSize, int> BuiltInSizes = FakeWindowSizes().sizes;

constexpr char StoreHeader[] = "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Swivelton]\n";

class GlobalSettingsTest : public ::testing::Test {
protected:
    std::string storeText() const { return folder.read("config/swivelton/registry.reg"); }
    void writeStore(const std::string& values) const {
        std::filesystem::create_directories(folder.path("config/swivelton"));
        folder.write("config/swivelton/registry.reg", StoreHeader + values);
    }

    TemporaryFolder folder;
    RegFileRegistry registry{folder.path("config")};
    FaultyRegistry faulty{registry};
    RecordingMessages messages;
    CountingWelcome welcome;
    FakeWindowSizes sizes;
    GlobalSettings settings{faulty, messages, welcome, sizes};
};

TEST_F(GlobalSettingsTest, AFirstRunCreatesTheKeyAndWelcomes) {
    EXPECT_TRUE(settings.readGlobalSettings());
    EXPECT_TRUE(settings.firstRun);
    EXPECT_EQ(welcome.shown, 1);
    EXPECT_TRUE(settings.programHint);
    EXPECT_TRUE(settings.processHint);
    EXPECT_EQ(settings.lastFile, "");
    EXPECT_EQ(storeText(), std::string(StoreHeader) + "\"Version\"=\"\"\n");
    EXPECT_TRUE(messages.texts.empty());

    // The key's existence is the record: the next start is no first run.
    GlobalSettings next(registry, messages, welcome, sizes);
    EXPECT_TRUE(next.readGlobalSettings());
    EXPECT_FALSE(next.firstRun);
    EXPECT_EQ(welcome.shown, 1);
}

TEST_F(GlobalSettingsTest, ReadsWhatExists) {
    writeStore("\"Version\"=\"\"\n\"LastFile\"=\"/home/ann/Work.tni\"\n\"ProgramHint\"=dword:00000000\n"
               "\"ProcessHint\"=dword:00000002\n\"ProcWindow_Height\"=dword:00000190\n"
               "\"BrowsekillWindow_Width\"=dword:ffffffff\n");
    settings.processHint = false;
    EXPECT_TRUE(settings.readGlobalSettings());
    EXPECT_FALSE(settings.firstRun);
    EXPECT_EQ(welcome.shown, 0);
    EXPECT_EQ(settings.lastFile, "/home/ann/Work.tni");
    EXPECT_FALSE(settings.programHint);
    EXPECT_TRUE(settings.processHint) << "non-zero is true";
    std::map<SavedSize, int> expected = BuiltInSizes;
    expected[SavedSize::ProcWindowHeight] = 400;
    expected[SavedSize::BrowsekillWindowWidth] = -1;
    EXPECT_EQ(sizes.sizes, expected);
    EXPECT_TRUE(messages.texts.empty());
}

// A value of the wrong type ends the reading there: what was read stays, the rest keeps its default.
TEST_F(GlobalSettingsTest, AValueOfTheWrongTypeStopsTheReading) {
    struct Case {
        std::string values;
        std::string lastFile;
        bool programHint;
    };
    const std::vector<Case> cases = {
        {"\"LastFile\"=\"/a.tni\"\n\"ProgramHint\"=\"0\"\n\"OptionWindow_Width\"=dword:00000300\n", "/a.tni", true},
        {"\"LastFile\"=dword:00000001\n\"ProgramHint\"=dword:00000000\n", "", true},
        {"\"Version\"=dword:00000001\n\"LastFile\"=\"/a.tni\"\n", "", true},
        {"\"ProgramHint\"=dword:00000000\n\"ProcessHint\"=dword:00000000\n\"OptionWindow_Width\"=\"700\"\n"
         "\"OptionWindow_Height\"=dword:00000300\n",
         "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.values);
        writeStore(c.values);
        RecordingMessages messages;
        FakeWindowSizes sizes;
        GlobalSettings settings(registry, messages, welcome, sizes);
        EXPECT_TRUE(settings.readGlobalSettings());
        EXPECT_EQ(messages.texts, std::vector<std::string>{"Error accessing registry."});
        EXPECT_FALSE(settings.firstRun);
        EXPECT_EQ(settings.lastFile, c.lastFile);
        EXPECT_EQ(settings.programHint, c.programHint);
        EXPECT_EQ(sizes.sizes, BuiltInSizes);
    }
    EXPECT_EQ(welcome.shown, 0);
}

TEST_F(GlobalSettingsTest, ABrokenStoreIsAnErrorThatLeavesFirstRunAsItWas) {
    std::filesystem::create_directories(folder.path("config/swivelton"));
    folder.write("config/swivelton/registry.reg", "not a registry");
    EXPECT_TRUE(settings.readGlobalSettings());
    EXPECT_EQ(messages.texts, std::vector<std::string>{"Error accessing registry."});
    EXPECT_TRUE(settings.firstRun);
    EXPECT_EQ(welcome.shown, 0);

    // The broken file was put aside, so there is no key to save into; nothing more is said.
    settings.saveGlobalSettings("/home/ann/a.tni");
    EXPECT_EQ(messages.texts.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(folder.path("config/swivelton/registry.reg")));
}

TEST_F(GlobalSettingsTest, AKeyThatCannotBeCreatedEndsTheProgram) {
    faulty.failCreate = true;
    EXPECT_FALSE(settings.readGlobalSettings());
    EXPECT_EQ(messages.texts, std::vector<std::string>{"Error: Failed to create registry key \\Software\\Swivelton."});
    EXPECT_EQ(welcome.shown, 0);
}

TEST_F(GlobalSettingsTest, FailingToWriteTheInitialValuesIsToldAndStartUpGoesOn) {
    faulty.failChanges = true;
    EXPECT_TRUE(settings.readGlobalSettings());
    EXPECT_EQ(messages.texts, std::vector<std::string>{"Error fixing Swivelton global registry settings."});
    EXPECT_TRUE(settings.firstRun);
    EXPECT_EQ(welcome.shown, 1);
}

TEST_F(GlobalSettingsTest, SavesEveryValueInOrder) {
    writeStore("\"Version\"=\"\"\n\"Other\"=\"kept\"\n");
    settings.programHint = false;
    settings.windowTitlesCount = true;
    settings.optionsWindowPlace = std::pair{-20, 40};
    sizes.sizes[SavedSize::OptionWindowWidth] = 800;
    settings.saveGlobalSettings("/home/ann/My \"Work\".tni");
    EXPECT_EQ(storeText(), std::string(StoreHeader) + "\"Version\"=\"\"\n"
                                                      "\"Other\"=\"kept\"\n"
                                                      "\"LastFile\"=\"/home/ann/My \\\"Work\\\".tni\"\n"
                                                      "\"ProgramHint\"=dword:00000000\n"
                                                      "\"ProcessHint\"=dword:00000001\n"
                                                      "\"WindowTitles\"=dword:00000001\n"
                                                      "\"ReportUnmatchedLines\"=dword:00000000\n"
                                                      "\"OptionWindow_Width\"=dword:00000320\n"
                                                      "\"OptionWindow_Height\"=dword:00000242\n"
                                                      "\"ProcWindow_Width\"=dword:000002b5\n"
                                                      "\"ProcWindow_Height\"=dword:000001fd\n"
                                                      "\"BrowsekillWindow_Width\"=dword:0000027b\n"
                                                      "\"BrowsekillWindow_Height\"=dword:0000020c\n"
                                                      "\"OptionWindow_Left\"=dword:ffffffec\n"
                                                      "\"OptionWindow_Top\"=dword:00000028\n");
    EXPECT_TRUE(messages.texts.empty());

    // What was saved is what the next start reads.
    FakeWindowSizes nextSizes;
    GlobalSettings next(registry, messages, welcome, nextSizes);
    EXPECT_TRUE(next.readGlobalSettings());
    EXPECT_EQ(next.lastFile, "/home/ann/My \"Work\".tni");
    EXPECT_FALSE(next.programHint);
    EXPECT_TRUE(next.windowTitlesCount);
    EXPECT_FALSE(next.reportUnmatchedLines);
    EXPECT_EQ(next.optionsWindowPlace, (std::pair{-20, 40}));
    EXPECT_EQ(nextSizes.sizes, sizes.sizes);
}

TEST_F(GlobalSettingsTest, SavingWritesNothingWithoutTheKeyAndTellsAFailure) {
    settings.saveGlobalSettings("/home/ann/a.tni");
    EXPECT_FALSE(std::filesystem::exists(folder.path("config/swivelton")));
    EXPECT_TRUE(messages.texts.empty());

    // The message names the file the store could not use and the system's reason.
    writeStore("\"Version\"=\"\"\n");
    std::filesystem::create_directory(folder.path("config/swivelton/registry.reg.lock"));
    settings.saveGlobalSettings("/home/ann/a.tni");
    EXPECT_EQ(messages.texts,
              std::vector<std::string>{"Error accessing registry to save last file used: cannot open " +
                                       folder.path("config/swivelton/registry.reg.lock") + ": Is a directory"});
    EXPECT_EQ(storeText(), std::string(StoreHeader) + "\"Version\"=\"\"\n");
}

} // namespace
