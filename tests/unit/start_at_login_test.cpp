/*
 * Drives StartAtLogin against real desktop entry files in a temporary folder, to pin down which
 * SwiveltonN name a file gets, when the user is asked, and what is left on disk. Calls go through
 * a registry wrapper that can be told to fail, while results are read back by listing the folder
 * or through a second registry object. In these tests registerStartAtLogin returns false only when
 * the note is declined: a registry error or a lack of free names still gives true, so the tests
 * also check messages, notes and files.
 */
#include "config/start_at_login.h"
#include "faulty_registry.h"
#include "platform/linux/autostart_entry.h"
#include "platform/linux/reg_file_registry.h"
#include "recording_messages.h"
#include "temporary_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace swivelton;
using namespace swivelton::testing;

namespace {

constexpr char Exe[] = "/opt/swivelton/bin/swivelton";

// Stands in for the question put to the user. Each call is recorded, so the size of locations
// tells how often the user was asked, and answer decides what the caller is told.
class RecordingNote : public StartEntryNote {
public:
    bool confirmNewStartEntry(const std::string& location) override {
        locations.push_back(location);
        return answer;
    }
    bool answer = true;
    std::vector<std::string> locations;
};

class StartAtLoginTest : public ::testing::Test {
protected:
    // The path is captured by value, so a temporary string may be passed. The second callback
    // captures the fixture, so the result must not outlive the test.
    StartAtLogin startWith(const std::string& exePath) {
        return StartAtLogin(
            faulty, messages, note, [exePath](const std::string& file) { return autostartCommand(exePath, file); },
            [this](const std::string& name) { return registry.autostartFileOf(name); });
    }
    // Opens its own registry on the same folder, so it sees what was stored rather than any state
    // of the fixture's registry, and it works even while faulty refuses changes.
    std::string commandIn(const std::string& valueName) const {
        RegFileRegistry reader(folder.path("config"));
        auto key = reader.openKey(RunKey);
        return key.ok() && key.value() ? key.value()->readString(valueName).value() : "<no key>";
    }
    std::vector<std::string> autostartEntries() const { return folder.entries("config/autostart"); }

    // The order of these members matters: registry needs the folder's path, faulty wraps registry,
    // and login is built from all of them. Members are initialised from top to bottom and
    // destroyed in reverse.
    TemporaryFolder folder;
    RegFileRegistry registry{folder.path("config")};
    FaultyRegistry faulty{registry};
    RecordingMessages messages;
    RecordingNote note;
    StartAtLogin login = startWith(Exe);
};

// Case is kept: file names are case-sensitive. The autostart readers take it apart again (see ExecLine).
TEST_F(StartAtLoginTest, StartCommandQuotesBothPathsByTheExecRules) {
    // The second case shows that double spaces survive. In the third, a double quote, dollar sign,
    // backtick and backslash each get a backslash, a percent sign is doubled, and the single quote
    // stays as it is.
    const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
        {"/usr/bin/swivelton", "/home/ann/Work.tni", R"("/usr/bin/swivelton" "/home/ann/Work.tni")"},
        {"/opt/my  apps/swivelton", "/home/ann/my configs/a b.tni",
         R"("/opt/my  apps/swivelton" "/home/ann/my configs/a b.tni")"},
        {R"(/o"q'/$HOME/`id`/s)", R"(/c\d/100% %f.tni)", R"("/o\"q'/\$HOME/\`id\`/s" "/c\\d/100%% %%f.tni")"},
    };
    for (const auto& [exe, file, command] : cases)
        EXPECT_EQ(startWith(exe).startCommandFor(file), command);
}

TEST_F(StartAtLoginTest, RegistersEachFileOnceAndReusesFreedNames) {
    EXPECT_TRUE(login.registerStartAtLogin("/home/ann/one.tni"));
    EXPECT_EQ(commandIn("Swivelton1"), R"("/opt/swivelton/bin/swivelton" "/home/ann/one.tni")");
    // The user is shown the path of the desktop file, not the registry key or value name.
    EXPECT_EQ(note.locations, std::vector<std::string>{folder.path("config/autostart/Swivelton1.desktop")});

    // Already registered: no note, nothing written.
    EXPECT_TRUE(login.registerStartAtLogin("/home/ann/one.tni"));
    EXPECT_EQ(note.locations.size(), 1u);
    EXPECT_EQ(autostartEntries(), std::vector<std::string>{"Swivelton1.desktop"});

    EXPECT_TRUE(login.registerStartAtLogin("/home/ann/two.tni"));
    EXPECT_EQ(commandIn("Swivelton2"), R"("/opt/swivelton/bin/swivelton" "/home/ann/two.tni")");

    // Frees Swivelton1 while Swivelton2 stays, so three.tni must take the gap and not become
    // Swivelton3.
    login.unregisterStartAtLogin("/home/ann/one.tni");
    EXPECT_EQ(autostartEntries(), std::vector<std::string>{"Swivelton2.desktop"});
    EXPECT_TRUE(login.registerStartAtLogin("/home/ann/three.tni"));
    EXPECT_EQ(commandIn("Swivelton1"), R"("/opt/swivelton/bin/swivelton" "/home/ann/three.tni")");

    std::optional<RunValue> found = login.findRunValue("/home/ann/two.tni");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->name, "Swivelton2");
    EXPECT_TRUE(messages.texts.empty());
}

TEST_F(StartAtLoginTest, NamesDifferingInCaseAreDifferentFiles) {
    EXPECT_TRUE(login.registerStartAtLogin("/home/ann/Work.tni"));
    EXPECT_FALSE(login.findRunValue("/home/ann/work.tni"));
    EXPECT_TRUE(login.registerStartAtLogin("/home/ann/work.tni"));
    EXPECT_EQ(commandIn("Swivelton1"), R"("/opt/swivelton/bin/swivelton" "/home/ann/Work.tni")");
    EXPECT_EQ(commandIn("Swivelton2"), R"("/opt/swivelton/bin/swivelton" "/home/ann/work.tni")");
}

TEST_F(StartAtLoginTest, AnotherCopyOfTheProgramHasItsOwnValues) {
    EXPECT_TRUE(login.registerStartAtLogin("/home/ann/Work.tni"));
    // Shares the registry and note with login and differs only in the program path, which is part
    // of the command that identifies a value.
    StartAtLogin other = startWith("/home/ann/bin/swivelton");
    EXPECT_FALSE(other.findRunValue("/home/ann/Work.tni"));
    other.unregisterStartAtLogin("/home/ann/Work.tni");
    EXPECT_EQ(autostartEntries(), std::vector<std::string>{"Swivelton1.desktop"});
    EXPECT_TRUE(other.registerStartAtLogin("/home/ann/Work.tni"));
    EXPECT_EQ(commandIn("Swivelton2"), R"("/home/ann/bin/swivelton" "/home/ann/Work.tni")");
}

TEST_F(StartAtLoginTest, DecliningTheNoteWritesNothing) {
    note.answer = false;
    EXPECT_FALSE(login.registerStartAtLogin("/home/ann/one.tni"));
    EXPECT_EQ(note.locations.size(), 1u);
    EXPECT_TRUE(autostartEntries().empty());
}

TEST_F(StartAtLoginTest, TheFortyFirstRegistrationIsSkippedSilently) {
    for (int n = 1; n <= 40; ++n)
        ASSERT_TRUE(login.registerStartAtLogin("/home/ann/" + std::to_string(n) + ".tni"));
    // The first 40 registrations each left a note, so these must go before checking that the next
    // one asks nothing.
    note.locations.clear();
    EXPECT_TRUE(login.registerStartAtLogin("/home/ann/41.tni"));
    EXPECT_TRUE(note.locations.empty());
    EXPECT_EQ(autostartEntries().size(), 40u);
    EXPECT_FALSE(login.findRunValue("/home/ann/41.tni"));
    EXPECT_FALSE(login.findRunValue("")) << "no free name";
    EXPECT_TRUE(messages.texts.empty());
}

TEST_F(StartAtLoginTest, ForeignEntriesAreFreeOnlyWithoutACommand) {
    std::filesystem::create_directories(folder.path("config/autostart"));
    folder.write("config/autostart/Swivelton1.desktop", "[Desktop Entry]\nExec=/usr/bin/other\n");
    folder.write("config/autostart/Swivelton2.desktop", "[Desktop Entry]\nName=No command\n");
    EXPECT_TRUE(login.registerStartAtLogin("/home/ann/one.tni"));
    EXPECT_EQ(commandIn("Swivelton1"), "/usr/bin/other");
    EXPECT_EQ(commandIn("Swivelton2"), R"("/opt/swivelton/bin/swivelton" "/home/ann/one.tni")");
    // The three are Swivelton1, the new Swivelton2 and the set-aside copy of the old Swivelton2.
    // Adding Swivelton3 below makes four, and that count must survive the unregistering.
    EXPECT_EQ(autostartEntries().size(), 3u) << "the foreign entry is kept aside";

    // An empty file name finds a free name; unregistering it would delete someone else's entry.
    folder.write("config/autostart/Swivelton3.desktop", "[Desktop Entry]\nName=No command\n");
    login.unregisterStartAtLogin("");
    EXPECT_EQ(autostartEntries().size(), 4u);
}

TEST_F(StartAtLoginTest, RegistryErrorsAreToldOnceAndChangeNothing) {
    EXPECT_TRUE(login.registerStartAtLogin("/home/ann/one.tni"));
    // From here on changes fail but lookups still work. Registering two.tni and unregistering
    // one.tni each give one message, and Swivelton1 stays as it was.
    faulty.failChanges = true;
    EXPECT_TRUE(login.registerStartAtLogin("/home/ann/two.tni"));
    login.unregisterStartAtLogin("/home/ann/one.tni");
    EXPECT_EQ(messages.texts, std::vector<std::string>(2, "Error accessing registry."));
    EXPECT_EQ(autostartEntries(), std::vector<std::string>{"Swivelton1.desktop"});

    // The autostart folder cannot be read: every operation says so once.
    messages.texts.clear();
    note.locations.clear();
    std::filesystem::remove_all(folder.path("config/autostart"));
    // A plain file where the folder should be makes reading fail whatever rights the test runs
    // with, which removing permissions would not do for root.
    folder.write("config/autostart", "");
    EXPECT_FALSE(login.findRunValue("/home/ann/one.tni"));
    EXPECT_TRUE(login.registerStartAtLogin("/home/ann/one.tni"));
    login.unregisterStartAtLogin("/home/ann/one.tni");
    EXPECT_EQ(messages.texts, std::vector<std::string>(3, "Error accessing registry."));
    // The failure comes before the question, so the user is not asked about an entry that cannot
    // be made.
    EXPECT_TRUE(note.locations.empty());
}

TEST_F(StartAtLoginTest, FindingAFreeNameCreatesTheFolder) {
    // Looking up a named file must leave the disk untouched; only the search for a free name,
    // asked for with an empty file name, creates the folder.
    EXPECT_FALSE(login.findRunValue("/home/ann/one.tni"));
    EXPECT_FALSE(std::filesystem::exists(folder.path("config/autostart")));
    std::optional<RunValue> free = login.findRunValue("");
    ASSERT_TRUE(free);
    EXPECT_EQ(free->name, "Swivelton1");
    EXPECT_TRUE(std::filesystem::is_directory(folder.path("config/autostart")));
}

} // namespace
