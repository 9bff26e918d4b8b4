/*
 * Checks that string values under the Run key path are kept as desktop entry files in the
 * autostart folder, and that the commands in them come back unchanged. The registry works inside a
 * temporary folder, so a test can write through a key and look at the file, or write a file and
 * read it through the key. Further tests cover the name and text of an entry, files that already
 * have a wanted name, and names, values and folders that must be refused.
 */
#include "platform/linux/autostart_entry.h"
#include "platform/linux/reg_file_registry.h"
#include "temporary_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

using namespace swivelton;
using swivelton::testing::TemporaryFolder;

namespace {

constexpr char RunKeyPath[] = R"(\Software\Microsoft\Windows\CurrentVersion\Run)";

class AutostartValues : public ::testing::Test {
protected:
    std::string autostartFolder() const { return folder.path("config/autostart"); }
    // Reports a failure without stopping, since googletest's ASSERT macros need a function that
    // returns void. Callers therefore check the pointer themselves before they use it.
    std::unique_ptr<RegistryKey> createRunKey() {
        Result<std::unique_ptr<RegistryKey>> key = registry.createKey(RunKeyPath);
        EXPECT_TRUE(key.ok()) << key.error();
        return key.ok() ? std::move(key.value()) : nullptr;
    }
    // Makes the folder itself, so an entry can be put in place before a key has been created.
    void writeEntry(const std::string& name, const std::string& text) const {
        std::filesystem::create_directories(autostartFolder());
        folder.write("config/autostart/" + name, text);
    }
    std::vector<std::string> autostartEntries() const { return folder.entries("config/autostart"); }

    // Declared before registry, which is built from a path inside it and is destroyed first.
    TemporaryFolder folder;
    RegFileRegistry registry{folder.path("config")};
};

TEST_F(AutostartValues, EachValueIsADesktopEntry) {
    // Success with a null pointer means that the key does not exist. An error is kept for a folder
    // that cannot be used.
    Result<std::unique_ptr<RegistryKey>> absent = registry.openKey(RunKeyPath);
    ASSERT_TRUE(absent.ok());
    EXPECT_EQ(absent.value(), nullptr) << "no autostart folder, no key";

    auto key = createRunKey();
    ASSERT_TRUE(key);
    // Starts with a blank and holds two backslashes and a tab. In the Exec line they become \s,
    // four backslashes and \t, because a plain blank after the = would be dropped on reading. The
    // entry is named after the last word, tab.
    const std::string command = " \"lead\" \"/a \\\\ b\"\t\"tab\"";
    ASSERT_TRUE(key->writeString("Swivelton1", command).ok());
    EXPECT_EQ(registry.autostartFileOf("Swivelton1"), autostartFolder() + "/Swivelton1.desktop");
    EXPECT_EQ(folder.read("config/autostart/Swivelton1.desktop"), "[Desktop Entry]\n"
                                                                  "Type=Application\n"
                                                                  "Name=Swivelton: tab\n"
                                                                  "Comment=Toggles the desktop with this "
                                                                  "configuration at login\n"
                                                                  "Icon=org.swivelton.Swivelton\n"
                                                                  "Exec=\\s\"lead\" \"/a \\\\\\\\ b\"\\t\"tab\"\n"
                                                                  "X-GNOME-Autostart-enabled=true\n");
    EXPECT_TRUE(key->valueExists("Swivelton1").value());
    // Read through a second registry on the same folder, so the value has to come from the file.
    // That registry is a temporary and gone after this statement, while its key is still used
    // below.
    Result<std::unique_ptr<RegistryKey>> reopened = RegFileRegistry(folder.path("config")).openKey(RunKeyPath);
    ASSERT_TRUE(reopened.ok() && reopened.value());
    EXPECT_EQ(reopened.value()->readString("Swivelton1").value(), command);

    ASSERT_TRUE(key->deleteValue("Swivelton1").ok());
    EXPECT_TRUE(autostartEntries().empty());
    EXPECT_EQ(key->readString("Swivelton1").value(), "") << "a missing file reads as empty";
    EXPECT_FALSE(key->valueExists("Swivelton1").value());
    // Deleting a value that is already gone counts as success.
    EXPECT_TRUE(key->deleteValue("Swivelton1").ok());
}

TEST_F(AutostartValues, ReadsTheExecOfEntriesWrittenElsewhere) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"[Desktop Entry]\r\nType=Application\r\nExec = \"/usr/bin/swivelton\" \"/a b.tni\"  \r\n",
         "\"/usr/bin/swivelton\" \"/a b.tni\"  "},
        {"# comment\n[Desktop Action Other]\nExec=other\n[Desktop Entry]\nName=X\n", ""},
        {"[Desktop Entry]\nExec[de]=localised\nExec=\\s lead \\\\ back\\tX\\q\n", "  lead \\ back\tX\\q"},
        {"[Desktop Entry]\nExec=first\nExec=second\n", "second"},
        {"[Desktop Entry]\nName=no command\n", ""},
        {"[Desktop Entry]\nExec=\n", ""},
        {"", ""},
    };
    auto key = createRunKey();
    ASSERT_TRUE(key);
    for (const auto& [text, command] : cases) {
        // The same file is overwritten while one key stays open, so the key has to read it afresh
        // for each case.
        writeEntry("Swivelton3.desktop", text);
        Result<std::string> read = key->readString("Swivelton3");
        ASSERT_TRUE(read.ok()) << read.error();
        EXPECT_EQ(read.value(), command) << text;
    }
}

// An entry that this program did not write (here one without Exec, which makes its name free) is not lost.
TEST_F(AutostartValues, AForeignEntryIsKeptAsideBeforeItsNameIsUsed) {
    const std::string foreign = "[Desktop Entry]\nType=Application\nName=Mine\nHidden=true\n";
    writeEntry("Swivelton7.desktop", foreign);
    auto key = createRunKey();
    ASSERT_TRUE(key);
    EXPECT_EQ(key->readString("Swivelton7").value(), "");
    // The first write finds the foreign file and moves it aside. The second finds an entry of this
    // program and replaces it in place.
    ASSERT_TRUE(key->writeString("Swivelton7", "\"/bin/swivelton\" \"/a.tni\"").ok());
    ASSERT_TRUE(key->writeString("Swivelton7", "\"/bin/swivelton\" \"/b.tni\"").ok());
    const std::vector<std::string> entries = autostartEntries();
    ASSERT_EQ(entries.size(), 2u) << "rewriting its own entry keeps nothing aside";
    // The checks by index rely on the names coming sorted, where a name stands before a longer one
    // that begins with it.
    EXPECT_EQ(entries[0], "Swivelton7.desktop");
    EXPECT_TRUE(std::regex_match(entries[1], std::regex(R"(Swivelton7\.desktop\.replaced-\d{8}-\d{6})"))) << entries[1];
    EXPECT_EQ(folder.read("config/autostart/" + entries[1]), foreign);
    EXPECT_EQ(key->readString("Swivelton7").value(), "\"/bin/swivelton\" \"/b.tni\"");
}

TEST(AutostartEntry, IsNamedAfterItsConfiguration) {
    // The name is the configuration's file name without its folder and without .tni in small or
    // capital letters, and the command's quoting does not show in it. A single word or an unclosed
    // quote leaves no configuration to name, so plain Swivelton is used.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {autostartCommand("/usr/bin/swivelton", "/home/u/Games night.tni"), "Swivelton: Games night"},
        {autostartCommand("/usr/bin/swivelton", "/home/u/100%.tni"), "Swivelton: 100%"},
        {autostartCommand("/usr/bin/swivelton", "/home/u/$HOME \\ \"q\".TNI"), "Swivelton: $HOME \\ \"q\""},
        {"swivelton", "Swivelton"},
        {"\"unclosed", "Swivelton"},
    };
    for (const auto& [command, name] : cases) {
        EXPECT_EQ(autostartEntryName(command), name) << command;
        EXPECT_EQ(autostartEntryCommand(autostartEntryText(command)), command) << "the command reads back as written";
    }
}

// Entries written before the entries carried a name, icon and comment are still this program's own.
TEST_F(AutostartValues, AnEarlierEntryIsReplacedWithoutKeepingItAside) {
    const std::string command = "\"/bin/swivelton\" \"/a.tni\"";
    writeEntry("Swivelton4.desktop", "[Desktop Entry]\nType=Application\nName=Swivelton\nExec=" + command + "\n");
    auto key = createRunKey();
    ASSERT_TRUE(key);
    EXPECT_EQ(key->readString("Swivelton4").value(), command);
    ASSERT_TRUE(key->writeString("Swivelton4", command).ok());
    // A single file means that nothing was set aside, and its text is now what autostartEntryText
    // gives.
    EXPECT_EQ(autostartEntries(), std::vector<std::string>{"Swivelton4.desktop"});
    EXPECT_EQ(folder.read("config/autostart/Swivelton4.desktop"), autostartEntryText(command));
}

TEST_F(AutostartValues, RefusesWhatAnEntryCannotHold) {
    auto key = createRunKey();
    ASSERT_TRUE(key);
    // The last name has its length given, because a string built from the bare literal would end
    // at the NUL and become the valid name "a".
    for (const std::string& name :
         std::vector<std::string>{"", ".", "..", "../swivelton/registry", "a/b", std::string("a\0b", 3)}) {
        EXPECT_FALSE(key->readString(name).ok()) << name;
        EXPECT_FALSE(key->writeString(name, "x").ok()) << name;
        EXPECT_FALSE(key->deleteValue(name).ok()) << name;
    }
    // The byte E9 is an accented e in Latin-1, but in UTF-8 it begins a sequence of three bytes,
    // and a dot follows here.
    EXPECT_FALSE(key->writeString("Swivelton1", "\"/opt/swivelton\" \"caf\xE9.tni\"").ok()) << "not UTF-8";
    EXPECT_TRUE(autostartEntries().empty());
    // An entry holds text alone, so integers are refused both ways, even for a value that exists.
    EXPECT_FALSE(key->writeInteger("Swivelton1", 1).ok());
    ASSERT_TRUE(key->writeString("Swivelton1", "x").ok());
    EXPECT_FALSE(key->readInteger("Swivelton1").ok());

    // A folder entry or a file where the folder belongs is an error, not an empty value.
    std::filesystem::create_directories(autostartFolder() + "/Swivelton2.desktop");
    EXPECT_FALSE(key->readString("Swivelton2").ok());
    std::filesystem::remove_all(autostartFolder());
    // Unlike an absent folder, which opens as a null key without an error, a file in its place
    // makes both opening and creating fail.
    folder.write("config/autostart", "");
    EXPECT_FALSE(registry.openKey(RunKeyPath).ok());
    EXPECT_FALSE(registry.createKey(RunKeyPath).ok());
}

} // namespace
