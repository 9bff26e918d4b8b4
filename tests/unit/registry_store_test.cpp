#include "platform/linux/reg_file_registry.h"
#include "temporary_folder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <regex>

using namespace swivelton;
using swivelton::testing::TemporaryFolder;

namespace {

constexpr char SettingsKeyPath[] = R"(\Software\Swivelton)";

class RegistryStore : public ::testing::Test {
protected:
    std::string configHome() const { return folder.path("config"); }
    std::string storeFolder() const { return configHome() + "/swivelton"; }
    std::string storeText() const { return folder.read("config/swivelton/registry.reg"); }
    void writeStore(const std::string& text) const {
        std::filesystem::create_directories(storeFolder());
        folder.write("config/swivelton/registry.reg", text);
    }
    std::vector<std::string> storeFolderEntries() const { return folder.entries("config/swivelton"); }
    std::unique_ptr<RegistryKey> open(const std::string& path) {
        Result<std::unique_ptr<RegistryKey>> key = registry.openKey(path);
        EXPECT_TRUE(key.ok()) << key.error();
        return key.ok() ? std::move(key.value()) : nullptr;
    }

    TemporaryFolder folder;
    RegFileRegistry registry{configHome()};
};

TEST_F(RegistryStore, WritesTheDocumentedShape) {
    Result<std::unique_ptr<RegistryKey>> key = registry.createKey(SettingsKeyPath);
    ASSERT_TRUE(key.ok()) << key.error();
    ASSERT_TRUE(key.value()->writeString("Version", "").ok());
    ASSERT_TRUE(key.value()->writeString("LastFile", "/home/ann/configs/work.tni").ok());
    ASSERT_TRUE(key.value()->writeInteger("ProgramHint", 1).ok());
    EXPECT_EQ(storeText(), "REGEDIT4\n"
                           "\n"
                           "[HKEY_LOCAL_MACHINE\\Software\\Swivelton]\n"
                           "\"Version\"=\"\"\n"
                           "\"LastFile\"=\"/home/ann/configs/work.tni\"\n"
                           "\"ProgramHint\"=dword:00000001\n");
    EXPECT_EQ(std::filesystem::status(storeFolder()).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
}

// Every value is read back from the file by a new store, as the next instance would.
TEST_F(RegistryStore, ValuesRoundTripThroughTheFile) {
    const std::vector<std::string> texts = {"",
                                            "plain",
                                            R"(C:\Configs\Work.tni)",
                                            R"(say "hi" \" \\ end\)",
                                            "two\nlines\r\nand CR\r",
                                            "; [not a key] \"x\"=dword:1",
                                            "Grüße/ファイル.tni",
                                            std::string("nul\0inside", 10)};
    const std::vector<std::uint32_t> integers = {0, 1, 0x1f, 0x80000000, 0xffffffff};
    {
        auto key = registry.createKey(R"(\Software\Swivelton\Sub Key)");
        ASSERT_TRUE(key.ok());
        for (std::size_t i = 0; i < texts.size(); ++i)
            ASSERT_TRUE(key.value()->writeString("Text" + std::to_string(i), texts[i]).ok());
        for (std::size_t i = 0; i < integers.size(); ++i)
            ASSERT_TRUE(key.value()->writeInteger("Number" + std::to_string(i), integers[i]).ok());
        ASSERT_TRUE(key.value()->writeString(R"(odd "name" \ here)", "x").ok());
    }
    RegFileRegistry reader(configHome());
    auto key = reader.openKey(R"(\Software\Swivelton\Sub Key)");
    ASSERT_TRUE(key.ok() && key.value());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        Result<std::string> text = key.value()->readString("Text" + std::to_string(i));
        ASSERT_TRUE(text.ok()) << text.error();
        EXPECT_EQ(text.value(), texts[i]) << i;
    }
    for (std::size_t i = 0; i < integers.size(); ++i) {
        Result<std::uint32_t> number = key.value()->readInteger("Number" + std::to_string(i));
        ASSERT_TRUE(number.ok()) << number.error();
        EXPECT_EQ(number.value(), integers[i]) << i;
    }
    EXPECT_EQ(key.value()->readString(R"(odd "name" \ here)").value(), "x");
    EXPECT_EQ(storeText().find('\r'), std::string::npos) << "a line break inside a value must not break the line";
}

TEST_F(RegistryStore, ReadsWhatAPersonWritesByHand) {
    writeStore("\xEF\xBB\xBF"
               "; settings, edited by hand\r\n"
               "REGEDIT4\r\n"
               "\r\n"
               "[HKEY_LOCAL_MACHINE\\Software\\Other]\r\n"
               "\"Keep\"=\"me\"\r\n"
               "  ; indented comment\r\n"
               "[hkey_local_machine\\SOFTWARE\\swivelton]   \r\n"
               "  \"lastfile\" = \"/home/ann/Work.tni\"  \r\n"
               "\"ProgramHint\"=dword:0000001F\r\n"
               "\"ProcessHint\"=dword:ab\r\n"
               "[HKEY_LOCAL_MACHINE\\Software\\Swivelton]\r\n"
               "\"ProgramHint\"=dword:ffffffff\r\n");
    auto key = open(SettingsKeyPath);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->readString("LastFile").value(), "/home/ann/Work.tni");
    // A key or value given twice is merged as an import would: the later value wins.
    EXPECT_EQ(key->readInteger("ProgramHint").value(), 0xffffffffu);
    EXPECT_EQ(key->readInteger("ProcessHint").value(), 0xabu);
    EXPECT_TRUE(key->valueExists("PROCESSHINT").value());

    // A change keeps every other key and value.
    ASSERT_TRUE(key->writeString("LastFile", "").ok());
    EXPECT_EQ(storeText(), "REGEDIT4\n"
                           "\n"
                           "[HKEY_LOCAL_MACHINE\\Software\\Other]\n"
                           "\"Keep\"=\"me\"\n"
                           "\n"
                           "[hkey_local_machine\\SOFTWARE\\swivelton]\n"
                           "\"lastfile\"=\"\"\n"
                           "\"ProgramHint\"=dword:ffffffff\n"
                           "\"ProcessHint\"=dword:000000ab\n");
}

TEST_F(RegistryStore, ValuesAreTyped) {
    writeStore("REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\Swivelton]\n\"Text\"=\"1\"\n\"Number\"=dword:00000001\n");
    auto key = open(SettingsKeyPath);
    ASSERT_TRUE(key);
    EXPECT_FALSE(key->readInteger("Text").ok());
    EXPECT_FALSE(key->readString("Number").ok());
    EXPECT_FALSE(key->readInteger("Absent").ok());
    EXPECT_EQ(key->readString("Absent").value(), "");
    EXPECT_FALSE(key->valueExists("Absent").value());
    // Writing another type replaces the value.
    ASSERT_TRUE(key->writeInteger("Text", 5).ok());
    EXPECT_EQ(key->readInteger("Text").value(), 5u);
}

TEST_F(RegistryStore, KeysExistOnlyOnceCreated) {
    EXPECT_EQ(open(SettingsKeyPath), nullptr);
    EXPECT_FALSE(std::filesystem::exists(storeFolder())) << "opening must not create anything";
    ASSERT_TRUE(registry.createKey(R"(\Software\Swivelton\A\B)").ok());
    EXPECT_NE(open(R"(\Software\Swivelton\A\B)"), nullptr);
    EXPECT_NE(open(R"(\software\swivelton)"), nullptr) << "a key above a created one exists";
    EXPECT_EQ(open(R"(\Software\Swivel)"), nullptr);
    // Only the start-with-login key itself is the autostart folder.
    ASSERT_TRUE(registry.createKey(R"(\Software\Microsoft\Windows\CurrentVersion\Run-)").ok());
    EXPECT_FALSE(std::filesystem::exists(configHome() + "/autostart"));
}

TEST_F(RegistryStore, ABlankFileIsAnEmptyStore) {
    writeStore(" \n\n");
    EXPECT_EQ(open(SettingsKeyPath), nullptr);
    EXPECT_TRUE(registry.createKey(SettingsKeyPath).ok());
}

// What cannot be parsed is an error and is kept aside whole; the next change starts a new store beside it.
TEST_F(RegistryStore, ABrokenFileIsKeptAsideNeverOverwritten) {
    const std::vector<std::string> broken = {
        "[HKEY_LOCAL_MACHINE\\Software\\Swivelton]\n\"Version\"=\"\"\n", // no signature
        "REGEDIT4\n\"LastFile\"=\"x\"\n",                                // value before any key
        "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\Swivelton]\n\"LastFile\"=\"/tmp/cut",
        "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\Swivelton]\n\"LastFile\"=\"x\" trailing\n",
        "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\Swivelton]\n\"ProgramHint\"=dword:123456789\n",
        "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\Swivelton]\n\"ProgramHint\"=dword:\n",
        "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\Swivelton]\n\"Blob\"=hex:01,02\n",
        "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\Swivelton\n",
        "REGEDIT4\n[]\n",
        std::string("\x7f"
                    "ELF\x02\x01\x01\0\0\0",
                    10),
    };
    for (const std::string& text : broken) {
        SCOPED_TRACE(text);
        std::filesystem::remove_all(storeFolder());
        writeStore(text);
        Result<std::unique_ptr<RegistryKey>> key = registry.openKey(SettingsKeyPath);
        ASSERT_FALSE(key.ok());
        const std::vector<std::string> entries = storeFolderEntries();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_TRUE(std::regex_match(entries[0], std::regex(R"(registry\.reg\.broken-\d{8}-\d{6})"))) << entries[0];
        EXPECT_NE(key.error().find(entries[0]), std::string::npos) << key.error();
        EXPECT_EQ(folder.read("config/swivelton/" + entries[0]), text);

        ASSERT_TRUE(registry.createKey(SettingsKeyPath).ok());
        EXPECT_EQ(storeFolderEntries().size(), 2u);
        EXPECT_EQ(folder.read("config/swivelton/" + entries[0]), text);
    }
}

TEST_F(RegistryStore, EveryBrokenFileIsKeptEvenWithinOneSecond) {
    for (int i = 0; i < 2; ++i) {
        writeStore("garbage " + std::to_string(i));
        EXPECT_FALSE(registry.openKey(SettingsKeyPath).ok());
    }
    std::vector<std::string> contents;
    for (const std::string& name : storeFolderEntries())
        contents.push_back(folder.read("config/swivelton/" + name));
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"garbage 0", "garbage 1"}));
}

TEST_F(RegistryStore, AStoreThatCannotBeReadIsAnErrorAndStaysAsItIs) {
    std::filesystem::create_directories(storeFolder() + "/registry.reg");
    EXPECT_FALSE(registry.openKey(SettingsKeyPath).ok());
    EXPECT_FALSE(registry.createKey(SettingsKeyPath).ok());
    EXPECT_EQ(storeFolderEntries(), std::vector<std::string>{"registry.reg"});

    // A folder that cannot be made.
    folder.write("file", "");
    RegFileRegistry underAFile(folder.path("file"));
    EXPECT_FALSE(underAFile.createKey(SettingsKeyPath).ok());
}

} // namespace
