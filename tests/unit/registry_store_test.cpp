/*
 * Checks RegFileRegistry, which keeps registry keys and values in a REGEDIT4 text file, against
 * real files in a temporary folder. Tests change values through a key and then look at the file's
 * text, or read it with a second RegFileRegistry, which starts with nothing in memory and so shows
 * what reached the disk. Values of the Run key are an exception: they become desktop files in the
 * autostart folder. The tests of locking fork child processes, which report back through their
 * exit codes or a pipe.
 */
#include "platform/linux/posix_file_system.h"
#include "platform/linux/reg_file_registry.h"
#include "temporary_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <regex>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace swivelton;
using swivelton::testing::TemporaryFolder;

namespace {

// Written without a root; in the file the key stands below HKEY_LOCAL_MACHINE.
constexpr char SettingsKeyPath[] = R"(\Software\Swivelton)";

// Runs body in a child process that dies with the test; the exit code is body's.
pid_t runInChild(const std::function<int()>& body) {
    const pid_t child = ::fork();
    // _exit ends the child without exit handlers and without destroying the objects that the fork
    // copied, the fixture and its temporary folder among them, which still belong to the parent.
    // The death signal keeps a child that waits without end, like the lock holder, from outliving
    // a test that was aborted.
    if (child == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::_exit(body());
    }
    return child;
}

// The child's exit code, or -1 when it has not ended within the bound (it is killed then).
int waitForChild(pid_t child, std::chrono::seconds bound = std::chrono::seconds(60)) {
    // The steady clock keeps the bound true even when the system time is changed meanwhile.
    const auto deadline = std::chrono::steady_clock::now() + bound;
    int status = 0;
    // WNOHANG makes waitpid return 0 while the child still runs, so the loop polls every 10 ms and
    // can give up, where a plain wait would block.
    while (::waitpid(child, &status, WNOHANG) == 0) {
        // The kill is followed by a blocking wait, which reaps the child so that no zombie stays
        // behind.
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // A child that was ended by a signal gives -1 as well, which the lock test expects after
    // killing its holder.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class RegistryStore : public ::testing::Test {
protected:
    std::string configHome() const { return folder.path("config"); }
    std::string storeFolder() const { return configHome() + "/swivelton"; }
    std::string storeText() const { return folder.read("config/swivelton/registry.reg"); }
    // Makes the folder first, because a test may write the file before the registry has created
    // anything.
    void writeStore(const std::string& text) const {
        std::filesystem::create_directories(storeFolder());
        folder.write("config/swivelton/registry.reg", text);
    }
    std::vector<std::string> storeFolderEntries() const { return folder.entries("config/swivelton"); }
    // An error fails the test and gives nullptr; a key that does not exist gives nullptr without a
    // failure. Inside the fixture's tests this name hides the system call, which therefore has to
    // be written ::open.
    std::unique_ptr<RegistryKey> open(const std::string& path) {
        Result<std::unique_ptr<RegistryKey>> key = registry.openKey(path);
        EXPECT_TRUE(key.ok()) << key.error();
        return key.ok() ? std::move(key.value()) : nullptr;
    }

    // Has to stay above registry, whose initializer calls configHome() and through it uses this
    // member.
    TemporaryFolder folder;
    RegFileRegistry registry{configHome()};
};

TEST_F(RegistryStore, WritesTheDocumentedShape) {
    Result<std::unique_ptr<RegistryKey>> key = registry.createKey(SettingsKeyPath);
    ASSERT_TRUE(key.ok()) << key.error();
    ASSERT_TRUE(key.value()->writeString("Version", "").ok());
    ASSERT_TRUE(key.value()->writeString("LastFile", "/home/ann/configs/work.tni").ok());
    ASSERT_TRUE(key.value()->writeInteger("ProgramHint", 1).ok());
    // The text is complete while the key is still open, so a write needs no closing or flushing to
    // reach the file. Values stand in the order they were written, and a number takes eight hex
    // digits.
    EXPECT_EQ(storeText(), "REGEDIT4\n"
                           "\n"
                           "[HKEY_LOCAL_MACHINE\\Software\\Swivelton]\n"
                           "\"Version\"=\"\"\n"
                           "\"LastFile\"=\"/home/ann/configs/work.tni\"\n"
                           "\"ProgramHint\"=dword:00000001\n");
    // Mode 0700: the folder is closed to the group and to others.
    EXPECT_EQ(std::filesystem::status(storeFolder()).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
}

// Every value is read back from the file by a new store, as the next instance would.
TEST_F(RegistryStore, ValuesRoundTripThroughTheFile) {
    // Besides the simple ones, the texts hold what has a meaning in the file itself: quotes,
    // backslashes, line breaks, a comment sign, brackets. The last one gives its length of 10,
    // because a string made from the bare literal would end at the zero byte.
    const std::vector<std::string> texts = {"",
                                            "plain",
                                            R"(C:\Configs\Work.tni)",
                                            R"(say "hi" \" \\ end\)",
                                            "two\nlines\r\nand CR\r",
                                            "; [not a key] \"x\"=dword:1",
                                            "Grüße/ファイル.tni",
                                            std::string("nul\0inside", 10)};
    // The last two do not fit a signed 32-bit number, so they would fail or turn negative if they
    // were read as one.
    const std::vector<std::uint32_t> integers = {0, 1, 0x1f, 0x80000000, 0xffffffff};
    {
        auto key = registry.createKey(R"(\Software\Swivelton\Sub Key)");
        ASSERT_TRUE(key.ok());
        for (std::size_t i = 0; i < texts.size(); ++i)
            ASSERT_TRUE(key.value()->writeString("Text" + std::to_string(i), texts[i]).ok());
        for (std::size_t i = 0; i < integers.size(); ++i)
            ASSERT_TRUE(key.value()->writeInteger("Number" + std::to_string(i), integers[i]).ok());
        // Names need the same escaping as texts, or the quote inside would end the name early.
        ASSERT_TRUE(key.value()->writeString(R"(odd "name" \ here)", "x").ok());
    }
    // This store shares nothing with the one that wrote except the file.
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
    // What editing by hand may bring together: a byte order mark, CRLF line ends, indents, blanks
    // around the equals sign, other case in names, a dword of two digits, and one key spread over
    // two sections.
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
    // Value names are found whatever their case.
    EXPECT_TRUE(key->valueExists("PROCESSHINT").value());

    // A change rewrites only the changed line; a repeated key and a value given twice stay as written.
    ASSERT_TRUE(key->writeString("LastFile", "").ok());
    // The new line keeps the spelling "lastfile" that it found in the file, not the one given to
    // writeString. It loses its indent and blanks and ends in a bare line feed, while its
    // neighbours keep their CRLF.
    EXPECT_EQ(storeText(), "\xEF\xBB\xBF"
                           "; settings, edited by hand\r\n"
                           "REGEDIT4\r\n"
                           "\r\n"
                           "[HKEY_LOCAL_MACHINE\\Software\\Other]\r\n"
                           "\"Keep\"=\"me\"\r\n"
                           "  ; indented comment\r\n"
                           "[hkey_local_machine\\SOFTWARE\\swivelton]   \r\n"
                           "\"lastfile\"=\"\"\n"
                           "\"ProgramHint\"=dword:0000001F\r\n"
                           "\"ProcessHint\"=dword:ab\r\n"
                           "[HKEY_LOCAL_MACHINE\\Software\\Swivelton]\r\n"
                           "\"ProgramHint\"=dword:ffffffff\r\n");
    // Deleting a value given twice deletes both.
    ASSERT_TRUE(key->deleteValue("programhint").ok());
    // The new store answers from the file alone; the search in the text then confirms that neither
    // section still holds the value.
    EXPECT_FALSE(RegFileRegistry(configHome()).openKey(SettingsKeyPath).value()->valueExists("ProgramHint").value());
    EXPECT_EQ(storeText().find("ProgramHint"), std::string::npos);
}

// Lines this program does not understand survive a change byte for byte, and the values it does understand are read
// around them.
TEST_F(RegistryStore, UnknownLinesSurviveAChange) {
    // "Long" goes on over a second line because of its trailing backslash, "@" is the key's
    // default value, and "Cut" lacks its closing quote.
    const std::string handWritten = "; kept\n"
                                    "REGEDIT4\n"
                                    "\"before\"=\"any key\"\n"
                                    "\n"
                                    "[HKEY_LOCAL_MACHINE\\Software\\Swivelton]\n"
                                    "\"Blob\"=hex:01\n"
                                    "\"Long\"=hex:01,02,\\\n"
                                    "  03,04\n"
                                    "\"Expand\"=hex(2):41,00,00,00\n"
                                    "@=\"d\"\n"
                                    "\"LastFile\"=\"/home/ann/a.tni\" ; the last one\n"
                                    "\"ProgramHint\"=dword:00000000 ; off\n"
                                    "\"Cut\"=\"no end\n"
                                    "this line means nothing\n"
                                    "[not a key\n"
                                    "\n"
                                    "[HKEY_LOCAL_MACHINE\\Software\\Other]\n"
                                    "\"Keep\"=\"me\"\n";
    writeStore(handWritten);
    auto key = open(SettingsKeyPath);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->readString("LastFile").value(), "/home/ann/a.tni");
    EXPECT_EQ(key->readInteger("ProgramHint").value(), 0u);
    // The default value is read under the empty name.
    EXPECT_EQ(key->readString("").value(), "d");
    // A value whose data is not understood still exists; it is reading it as text that fails.
    EXPECT_TRUE(key->valueExists("Blob").value());
    EXPECT_FALSE(key->readString("Blob").ok()) << "hex data is not text";
    EXPECT_FALSE(key->readString("Cut").ok());

    ASSERT_TRUE(key->writeInteger("ProcessHint", 1).ok());
    std::string expected = handWritten;
    // The search finds the line break that makes up the blank line before the next key. The new
    // value is thus expected after the last written line of its own section and ahead of that gap,
    // not below the blank line.
    expected.insert(expected.find("\n[HKEY_LOCAL_MACHINE\\Software\\Other]"), "\"ProcessHint\"=dword:00000001\n");
    EXPECT_EQ(storeText(), expected);

    // A value written by hand in a form not understood is replaced as a whole when it is written.
    ASSERT_TRUE(key->writeString("Long", "text").ok());
    // The continuation line has to go together with its value, or it would be left as a stray line
    // in the key.
    EXPECT_EQ(storeText().find("03,04"), std::string::npos);
    EXPECT_EQ(RegFileRegistry(configHome()).openKey(SettingsKeyPath).value()->readString("Long").value(), "text");
}

TEST_F(RegistryStore, ValuesAreTyped) {
    writeStore("REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\Swivelton]\n\"Text\"=\"1\"\n\"Number\"=dword:00000001\n");
    auto key = open(SettingsKeyPath);
    ASSERT_TRUE(key);
    // Nothing is converted between the types, not even the text "1", which would make a number.
    EXPECT_FALSE(key->readInteger("Text").ok());
    EXPECT_FALSE(key->readString("Number").ok());
    // An absent number is an error while an absent text reads as empty, so valueExists is needed
    // to tell an absent text from an empty one.
    EXPECT_FALSE(key->readInteger("Absent").ok());
    EXPECT_EQ(key->readString("Absent").value(), "");
    EXPECT_FALSE(key->valueExists("Absent").value());
    // Writing another type replaces the value.
    ASSERT_TRUE(key->writeInteger("Text", 5).ok());
    EXPECT_EQ(key->readInteger("Text").value(), 5u);
}

TEST_F(RegistryStore, KeysExistOnlyOnceCreated) {
    // A missing key is no error: openKey succeeds with a null pointer, and open passes that on.
    EXPECT_EQ(open(SettingsKeyPath), nullptr);
    EXPECT_FALSE(std::filesystem::exists(storeFolder())) << "opening must not create anything";
    ASSERT_TRUE(registry.createKey(R"(\Software\Swivelton\A\B)").ok());
    EXPECT_NE(open(R"(\Software\Swivelton\A\B)"), nullptr);
    EXPECT_NE(open(R"(\software\swivelton)"), nullptr) << "a key above a created one exists";
    // Keys match by whole parts of the path, so the beginning of a name does not find the key.
    EXPECT_EQ(open(R"(\Software\Swivel)"), nullptr);
    // Only the start-with-login key itself is the autostart folder.
    ASSERT_TRUE(registry.createKey(R"(\Software\Microsoft\Windows\CurrentVersion\Run-)").ok());
    EXPECT_FALSE(std::filesystem::exists(configHome() + "/autostart"));
}

// A key goes with its subkeys, their comments and a repeated section of it; look-alike keys and the lines before the
// first key stay byte for byte.
TEST_F(RegistryStore, DeletingAKeyTakesItsSubkeysAndNothingElse) {
    // Of these five sections three have to go: the two for Swivelton itself and the one for its
    // subkey, written in lower case. SwiveltonOld merely begins with the same letters and stays.
    writeStore("; kept\r\n"
               "REGEDIT4\r\n"
               "\r\n"
               "[HKEY_LOCAL_MACHINE\\Software\\Swivelton]\r\n"
               "\"LastFile\"=\"/a.tni\"\r\n"
               "\r\n"
               "[HKEY_LOCAL_MACHINE\\Software\\SwiveltonOld]\r\n"
               "\"Keep\"=\"me\"\r\n"
               "[hkey_local_machine\\software\\swivelton\\Windows\\Sizes]\r\n"
               "; gone with its key\r\n"
               "\"Width\"=dword:0000001f\r\n"
               "[HKEY_LOCAL_MACHINE\\Software\\Other]\r\n"
               "\"Blob\"=hex:01,\\\r\n"
               "  02\r\n"
               "[HKEY_LOCAL_MACHINE\\Software\\Swivelton]\r\n"
               "\"ProgramHint\"=dword:00000001\r\n");
    // Neither the other case nor the trailing backslash may keep the key from being found.
    const Result<> deleted = registry.deleteKey(R"(\software\SWIVELTON\)");
    ASSERT_TRUE(deleted.ok()) << deleted.error();
    EXPECT_EQ(storeText(), "; kept\r\n"
                           "REGEDIT4\r\n"
                           "\r\n"
                           "[HKEY_LOCAL_MACHINE\\Software\\SwiveltonOld]\r\n"
                           "\"Keep\"=\"me\"\r\n"
                           "[HKEY_LOCAL_MACHINE\\Software\\Other]\r\n"
                           "\"Blob\"=hex:01,\\\r\n"
                           "  02\r\n");
    RegFileRegistry reader(configHome());
    EXPECT_EQ(reader.openKey(SettingsKeyPath).value(), nullptr);
    // This key had no section of its own; it existed as a part of the path to Sizes and so ends
    // together with it.
    EXPECT_EQ(reader.openKey(R"(\Software\Swivelton\Windows)").value(), nullptr);
    EXPECT_EQ(reader.openKey(R"(\Software\SwiveltonOld)").value()->readString("Keep").value(), "me");

    // Deleting it again, or a key that never was, succeeds and writes nothing.
    const std::optional<FileStamp> before = stampOfFile(storeFolder() + "/registry.reg");
    EXPECT_TRUE(registry.deleteKey(SettingsKeyPath).ok());
    EXPECT_TRUE(registry.deleteKey(R"(\Software\Absent)").ok());
    // An unchanged stamp is the sign that the file was not written again, which equal contents
    // alone would not show.
    EXPECT_EQ(stampOfFile(storeFolder() + "/registry.reg"), before);
    EXPECT_TRUE(RegFileRegistry(folder.path("nothing here")).deleteKey(SettingsKeyPath).ok());
    // Deleting from a store that has no folder must not create one.
    EXPECT_FALSE(std::filesystem::exists(folder.path("nothing here")));
}

// The autostart folder holds other programs' entries: deleting the key it stands for is refused, and deleting a key
// above it leaves it.
TEST_F(RegistryStore, DeletingKeysLeavesTheAutostartFolder) {
    // A value written to this key becomes a desktop file in the autostart folder, named after the
    // value. The key with the dash after its name lives in the store file like the rest.
    auto run = registry.createKey(R"(\Software\Microsoft\Windows\CurrentVersion\Run)");
    ASSERT_TRUE(run.ok());
    ASSERT_TRUE(run.value()->writeString("Swivelton1", "swivelton a.tni").ok());
    ASSERT_TRUE(registry.createKey(R"(\Software\Microsoft\Windows\CurrentVersion\Run-)").ok());

    EXPECT_FALSE(registry.deleteKey(R"(\Software\Microsoft\Windows\CurrentVersion\Run)").ok());
    // Succeeds although the Run key lies below this one: what the store file holds goes, here the
    // key with the dash, and the autostart entry stays.
    ASSERT_TRUE(registry.deleteKey(R"(\Software\Microsoft)").ok());
    EXPECT_EQ(open(R"(\Software\Microsoft\Windows\CurrentVersion\Run-)"), nullptr);
    EXPECT_TRUE(std::filesystem::exists(configHome() + "/autostart/Swivelton1.desktop"));
}

TEST_F(RegistryStore, ABlankFileIsAnEmptyStore) {
    // Blanks and empty lines need no signature, in contrast to the texts of the next test, which
    // lack REGEDIT4 and count as broken.
    writeStore(" \n\n");
    EXPECT_EQ(open(SettingsKeyPath), nullptr);
    EXPECT_TRUE(registry.createKey(SettingsKeyPath).ok());
}

// Only what is not REGEDIT4 at all is an error, and is kept aside whole; the next change starts a new store beside it.
TEST_F(RegistryStore, ABrokenFileIsKeptAsideNeverOverwritten) {
    // The last text is given its length because it holds zero bytes. Its literal is split after
    // the first escape because the E that follows is a hex digit and would be taken into that
    // escape.
    const std::vector<std::string> broken = {
        "[HKEY_LOCAL_MACHINE\\Software\\Swivelton]\n\"Version\"=\"\"\n", // no signature
        "Windows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE\\Software\\Swivelton]\n",
        std::string("\x7f"
                    "ELF\x02\x01\x01\0\0\0",
                    10),
    };
    for (const std::string& text : broken) {
        SCOPED_TRACE(text);
        // Clears what the round before left, so that the single entry expected below is this
        // round's file.
        std::filesystem::remove_all(storeFolder());
        writeStore(text);
        Result<std::unique_ptr<RegistryKey>> key = registry.openKey(SettingsKeyPath);
        ASSERT_FALSE(key.ok());
        // A single entry shows that the broken file was moved and not copied, and that opening
        // leaves no lock file behind.
        const std::vector<std::string> entries = storeFolderEntries();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_TRUE(std::regex_match(entries[0], std::regex(R"(registry\.reg\.broken-\d{8}-\d{6})"))) << entries[0];
        // The error has to name the file that was set aside, so that its reader can find the old
        // contents.
        EXPECT_NE(key.error().find(entries[0]), std::string::npos) << key.error();
        EXPECT_EQ(folder.read("config/swivelton/" + entries[0]), text);

        ASSERT_TRUE(registry.createKey(SettingsKeyPath).ok());
        // The lock file comes with the first change. The names are expected in sorted order, in
        // which "broken" stands before "lock".
        EXPECT_EQ(storeFolderEntries(), (std::vector<std::string>{"registry.reg", entries[0], "registry.reg.lock"}));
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
    // Sorted, because the listing depends on the names given to the files, and those do not matter
    // here as long as both texts are still there.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"garbage 0", "garbage 1"}));
}

TEST_F(RegistryStore, AStoreThatCannotBeReadIsAnErrorAndStaysAsItIs) {
    // A folder in the place of the file makes reading fail without saying anything about the
    // contents. So it must not be set aside as broken, and the failed creation leaves no lock file
    // either.
    std::filesystem::create_directories(storeFolder() + "/registry.reg");
    EXPECT_FALSE(registry.openKey(SettingsKeyPath).ok());
    EXPECT_FALSE(registry.createKey(SettingsKeyPath).ok());
    EXPECT_EQ(storeFolderEntries(), std::vector<std::string>{"registry.reg"});

    // A folder that cannot be made.
    folder.write("file", "");
    // The config home is a plain file here, below which no folder can be made.
    RegFileRegistry underAFile(folder.path("file"));
    EXPECT_FALSE(underAFile.createKey(SettingsKeyPath).ok());
}

// Instances run side by side and all save at logout: none may lose another's values.
TEST_F(RegistryStore, TwoInstancesWritingAtOnceKeepEveryValue) {
    // The children open the key and do not create it, so it has to exist before they are forked.
    ASSERT_TRUE(registry.createKey(SettingsKeyPath).ok());
    constexpr int PerInstance = 200;
    std::vector<pid_t> children;
    for (const std::string prefix : {"A", "B"}) {
        // The fork gives the child its own copy of memory, so the captured references stay valid
        // there and prefix does not change when the loop goes on.
        children.push_back(runInChild([&] {
            RegFileRegistry instance(configHome());
            auto key = instance.openKey(SettingsKeyPath);
            // Failed test macros in a child would not reach the parent, so the exit code tells the
            // step: 2 for opening the key, 3 for a write.
            if (!key.ok() || !key.value())
                return 2;
            for (int i = 0; i < PerInstance; ++i)
                if (!key.value()->writeString(prefix + std::to_string(i), std::to_string(i)).ok())
                    return 3;
            return 0;
        }));
    }
    for (pid_t child : children)
        EXPECT_EQ(waitForChild(child), 0);

    // The store of this process notices the file changed under it.
    auto key = open(SettingsKeyPath);
    ASSERT_TRUE(key);
    // Each value that reads back as written adds one, so any value lost to the other child lowers
    // the sum below 2 * 200 = 400.
    int kept = 0;
    for (const std::string prefix : {"A", "B"})
        for (int i = 0; i < PerInstance; ++i)
            kept += key->readString(prefix + std::to_string(i)).value() == std::to_string(i);
    EXPECT_EQ(kept, 2 * PerInstance);
}

// A lock held by a live instance is waited for, but not forever; one left by a killed instance is no lock.
TEST_F(RegistryStore, TheLockWaitIsBoundedAndDiesWithItsHolder) {
    ASSERT_TRUE(registry.createKey(SettingsKeyPath).ok());
    const std::string lockFile = storeFolder() + "/registry.reg.lock";
    // The pipe tells the parent when the lock is held. Without it the write below could come
    // before the child has taken the lock, and would succeed.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = runInChild([&] {
        // Opened without O_CREAT, so it relies on createKey above having left the lock file. The
        // descriptor is opened after the fork and belongs to the child alone, so the lock goes
        // when the child ends.
        const int fd = ::open(lockFile.c_str(), O_RDONLY);
        if (fd < 0 || ::flock(fd, LOCK_EX) != 0)
            return 1;
        (void)!::write(ready[1], "x", 1);
        ::pause();
        return 0;
    });
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    ::close(ready[1]);

    // Opening a key works while another process holds the lock; it is the write below that has to
    // wait for it, and gives up.
    auto key = open(SettingsKeyPath);
    ASSERT_TRUE(key);
    const Result<> blocked = key->writeString("LastFile", "x");
    EXPECT_FALSE(blocked.ok());
    EXPECT_EQ(key->readString("LastFile").value(), "") << "a failed change is not seen as made";

    ::kill(holder, SIGKILL);
    // Waiting for the end of the holder makes sure that the kernel has released its lock before
    // the next write. The -1 stands for an end by signal.
    EXPECT_EQ(waitForChild(holder), -1);
    const Result<> written = key->writeString("LastFile", "x");
    ASSERT_TRUE(written.ok()) << written.error();
    EXPECT_EQ(RegFileRegistry(configHome()).openKey(SettingsKeyPath).value()->readString("LastFile").value(), "x");
}

// A large store is read and written whole; every value survives a change (its speed is measured in bench/).
TEST_F(RegistryStore, ALargeStoreKeepsEveryValue) {
    std::string text = "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Swivelton]\n";
    // The sum is written in decimal digits but read as hex: Value9999 gets the digits 10009999 and
    // so the number 0x10009999. Every sum has eight digits, as a dword does.
    for (int i = 0; i < 10000; ++i)
        text += "\"Value" + std::to_string(i) + "\"=dword:" + std::to_string(10000000 + i) + "\n";
    writeStore(text);
    auto key = open(SettingsKeyPath);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->readInteger("value9999").value(), 0x10009999u);
    // One call replaces a value in the middle of the file and adds a new one.
    ASSERT_TRUE(key->writeValues({{"Value5000", std::uint32_t{1}}, {"LastFile", std::string("/a.tni")}}).ok());
    ASSERT_TRUE(key->deleteValue("Value0").ok());

    RegFileRegistry reader(configHome());
    auto written = reader.openKey(SettingsKeyPath);
    ASSERT_TRUE(written.ok() && written.value());
    // Starts at 1 because Value0 was deleted. The digits of i are read as hex to get the expected
    // number, so 42 gives 0x10000000 + 0x42, and only 5000 was overwritten with 1. ASSERT stops at
    // the first difference, where EXPECT could print thousands.
    for (int i = 1; i < 10000; ++i)
        ASSERT_EQ(written.value()->readInteger("Value" + std::to_string(i)).value(),
                  i == 5000 ? 1u : static_cast<std::uint32_t>(0x10000000 + std::stoul(std::to_string(i), nullptr, 16)))
            << i;
    EXPECT_FALSE(written.value()->valueExists("Value0").value());
    EXPECT_EQ(written.value()->readString("LastFile").value(), "/a.tni");
}

} // namespace
