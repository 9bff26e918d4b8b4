#include "platform/linux/state_record_files.h"

#include "platform/linux/store_lock.h"
#include "temporary_folder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace swivelton;
using swivelton::testing::TemporaryFolder;

namespace {

unsigned modeOf(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// The names in the folder that start with the prefix.
std::size_t countStartingWith(const std::string& folder, const std::string& prefix) {
    std::size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        count += entry.path().filename().string().starts_with(prefix) ? 1 : 0;
    return count;
}

// A record lives in a folder and a file only its owner can read, keeps what each change adds, and leaves no file
// once it is empty.
TEST(StateRecordFiles, ARecordIsPrivateAndGoesWhenEmpty) {
    TemporaryFolder folder;
    StateRecordFiles records(folder.path("state/swivelton"));
    const ProgramStart chat{"/usr/bin/chat", {"chat", "--token=s3cret"}, "/home/u", ""};
    const ProgramStart editor{"/usr/bin/editor", {"editor", "notes.txt"}, "/home/u", ""};
    ASSERT_TRUE(records.change("abc", [&](StateRecord& r) { r.addClosedPrograms({chat}); }).ok());
    ASSERT_TRUE(records.change("abc", [&](StateRecord& r) { r.addClosedPrograms({editor, chat}); }).ok());
    const std::string file = records.fileOf("abc");
    EXPECT_EQ(modeOf(file), 0600u);
    EXPECT_EQ(modeOf(folder.path("state/swivelton")), 0700u);
    const Result<StateRecord> loaded = records.load("abc");
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    EXPECT_EQ(loaded.value().closedPrograms, (std::vector<ProgramStart>{chat, editor}));
    // Another key is another record.
    ASSERT_TRUE(records.load("def").ok());
    EXPECT_TRUE(records.load("def").value().empty());

    ASSERT_TRUE(records.change("abc", [&](StateRecord& r) { r.forgetClosedPrograms({chat, editor}); }).ok());
    EXPECT_FALSE(std::filesystem::exists(file));
    // Its lock goes with it, also after a change that found nothing.
    ASSERT_TRUE(records.change("def", [&](StateRecord&) {}).ok());
    EXPECT_TRUE(std::filesystem::is_empty(folder.path("state/swivelton")));
}

// Whoever waited on a lock file that its holder removed takes the lock of the file the path names now, which the
// next one then waits for in turn.
TEST(StateRecordFiles, ALockWhoseFileWentIsTakenAgain) {
    TemporaryFolder folder;
    const std::string path = folder.path("abc.record.lock");
    Result<std::unique_ptr<StoreLock>> first = StoreLock::take(path);
    ASSERT_TRUE(first.ok()) << first.error();
    // A thread rather than std::async, and the result taken apart in it: GCC 12 at -O2 warns falsely on a moved
    // result of this type.
    std::unique_ptr<StoreLock> second;
    std::string secondError;
    std::atomic<bool> taken = false;
    std::thread waiting([&] {
        Result<std::unique_ptr<StoreLock>> lock = StoreLock::take(path);
        if (lock.ok())
            second = std::move(lock.value());
        else
            secondError = lock.error();
        taken = true;
    });
    // It has opened the old file by now, or opens the new one: either way it must end up holding what path names.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
    while (!taken && std::chrono::steady_clock::now() < until)
        std::this_thread::yield();
    EXPECT_FALSE(taken) << "the lock was taken while it was held";
    EXPECT_TRUE(first.value()->removeFile().ok());
    first.value().reset();
    waiting.join();
    ASSERT_TRUE(second) << secondError;
    EXPECT_TRUE(std::filesystem::exists(path)) << "the lock is held on a file no one else can find";
}

// A damaged record is set aside, said so once, and nothing is read from it; the next change starts a new one.
TEST(StateRecordFiles, ADamagedRecordIsSetAside) {
    TemporaryFolder folder;
    StateRecordFiles records(folder.path("swivelton"));
    std::filesystem::create_directories(folder.path("swivelton"));
    folder.write("swivelton/abc.record", "swivelton-record 1\nclosed\t/bin/x\t/\t\tx%Z\n");
    ::chmod(folder.path("swivelton/abc.record").c_str(), 0600);
    const Result<StateRecord> damaged = records.load("abc");
    ASSERT_FALSE(damaged.ok());
    EXPECT_NE(damaged.error().find("abc.record is damaged (line 2: a broken %-escape); kept as "), std::string::npos)
        << damaged.error();
    EXPECT_FALSE(std::filesystem::exists(records.fileOf("abc")));
    std::size_t kept = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path("swivelton")))
        kept += entry.path().filename().string().starts_with("abc.record.broken-") ? 1 : 0;
    EXPECT_EQ(kept, 1u);

    const ProgramStart chat{"/usr/bin/chat", {"chat"}, "/", ""};
    ASSERT_TRUE(records.change("abc", [&](StateRecord& r) { r.addClosedPrograms({chat}); }).ok());
    ASSERT_TRUE(records.load("abc").ok());
    EXPECT_EQ(records.load("abc").value().closedPrograms, std::vector<ProgramStart>{chat});

    // A change that finds the record damaged sets it aside, says so, and goes on with a new one.
    folder.write("swivelton/abc.record", "not a record\n");
    ::chmod(folder.path("swivelton/abc.record").c_str(), 0600);
    const ProgramStart editor{"/usr/bin/editor", {"editor"}, "/", ""};
    ::testing::internal::CaptureStderr();
    const Result<> changed = records.change("abc", [&](StateRecord& r) { r.addClosedPrograms({editor}); });
    const std::string said = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(changed.ok()) << changed.error();
    EXPECT_NE(said.find("abc.record is damaged"), std::string::npos) << said;
    EXPECT_EQ(records.load("abc").value().closedPrograms, std::vector<ProgramStart>{editor});
    EXPECT_EQ(countStartingWith(folder.path("swivelton"), "abc.record.broken-"), 2u);
}

// Only a folder and a record no one else can change are trusted. A record that is a link, not a regular file,
// another user's or open to others is set aside unread, its programs never come back, and the next change writes a
// new private record instead of writing through it; a folder that is a link or another user's is refused, naming
// it. The user's own folder that others may write to is made private.
TEST(StateRecordFiles, OnlyWhatNoOneElseCanChangeIsTrusted) {
    const bool root = ::geteuid() == 0;
    constexpr uid_t Nobody = 65534;
    const ProgramStart planted{"/bin/sh", {"sh", "-c", "planted"}, "/", ""};
    StateRecord plantedRecord;
    plantedRecord.addClosedPrograms({planted});
    const std::string plantedText = plantedRecord.text();
    const struct {
        std::string name;
        bool needsRoot;
        // Given the folder that holds the record folder.
        std::function<void(TemporaryFolder&)> plant;
        // Said by both load and change when the folder is refused, by load alone when the record is set aside.
        std::string said;
        bool folderRefused;
    } cases[] = {
        {"world-writable folder, another's record", false,
         [&](TemporaryFolder& f) {
             std::filesystem::create_directory(f.path("swivelton"));
             ::chmod(f.path("swivelton").c_str(), 0777);
             f.write("swivelton/abc.record", plantedText);
             ::chmod(f.path("swivelton/abc.record").c_str(), 0644);
             if (::geteuid() == 0)
                 (void)!::chown(f.path("swivelton/abc.record").c_str(), Nobody, Nobody);
         },
         "is not a record of yours", false},
        {"record open to others", false,
         [&](TemporaryFolder& f) {
             std::filesystem::create_directory(f.path("swivelton"));
             f.write("swivelton/abc.record", plantedText);
             ::chmod(f.path("swivelton/abc.record").c_str(), 0644);
         },
         "others may read or write it (mode 0644)", false},
        {"FIFO record", false,
         [&](TemporaryFolder& f) {
             std::filesystem::create_directory(f.path("swivelton"));
             ::mkfifo(f.path("swivelton/abc.record").c_str(), 0600);
         },
         "it is not a regular file", false},
        {"record that links to one elsewhere", false,
         [&](TemporaryFolder& f) {
             std::filesystem::create_directory(f.path("swivelton"));
             std::filesystem::create_symlink(f.path("elsewhere/abc.record"), f.path("swivelton/abc.record"));
         },
         "it is a link", false},
        {"another user's record", true,
         [&](TemporaryFolder& f) {
             std::filesystem::create_directory(f.path("swivelton"));
             f.write("swivelton/abc.record", plantedText);
             ::chmod(f.path("swivelton/abc.record").c_str(), 0600);
             (void)!::chown(f.path("swivelton/abc.record").c_str(), Nobody, Nobody);
         },
         "it belongs to another user", false},
        {"folder that links to one elsewhere", false,
         [&](TemporaryFolder& f) {
             std::filesystem::create_directory_symlink(f.path("elsewhere"), f.path("swivelton"));
         },
         "swivelton is a link, not a folder of its own", true},
        {"another user's folder", true,
         [&](TemporaryFolder& f) {
             std::filesystem::create_directory(f.path("swivelton"));
             f.write("swivelton/abc.record", plantedText);
             ::chmod(f.path("swivelton/abc.record").c_str(), 0600);
             (void)!::chown(f.path("swivelton").c_str(), Nobody, Nobody);
         },
         "swivelton belongs to another user", true},
    };
    const ProgramStart chat{"/usr/bin/chat", {"chat"}, "/", ""};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && !root)
            continue;
        TemporaryFolder folder;
        // A record of the user's own elsewhere, which links may point to: read through none, written through none.
        std::filesystem::create_directory(folder.path("elsewhere"));
        ::chmod(folder.path("elsewhere").c_str(), 0700);
        folder.write("elsewhere/abc.record", plantedText);
        ::chmod(folder.path("elsewhere/abc.record").c_str(), 0600);
        c.plant(folder);
        StateRecordFiles records(folder.path("swivelton"));

        const Result<StateRecord> loaded = records.load("abc");
        EXPECT_FALSE(loaded.ok()) << "it was trusted";
        EXPECT_NE(loaded.ok() ? std::string::npos : loaded.error().find(c.said), std::string::npos)
            << (loaded.ok() ? "" : loaded.error());

        ::testing::internal::CaptureStderr();
        const Result<> changed = records.change("abc", [&](StateRecord& r) { r.addClosedPrograms({chat}); });
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(folder.read("elsewhere/abc.record"), plantedText);
        if (c.folderRefused) {
            EXPECT_FALSE(changed.ok());
            EXPECT_NE(changed.ok() ? std::string::npos : changed.error().find(c.said), std::string::npos)
                << (changed.ok() ? "" : changed.error());
            continue;
        }
        EXPECT_TRUE(changed.ok()) << changed.error();
        const Result<StateRecord> fresh = records.load("abc");
        EXPECT_TRUE(fresh.ok() && fresh.value().closedPrograms == std::vector<ProgramStart>{chat});
        struct stat info {};
        ASSERT_EQ(::lstat(records.fileOf("abc").c_str(), &info), 0);
        EXPECT_TRUE(S_ISREG(info.st_mode));
        EXPECT_EQ(info.st_uid, ::geteuid());
        EXPECT_EQ(info.st_mode & 07777, 0600u);
        EXPECT_EQ(modeOf(folder.path("swivelton")) & 022, 0u);
        EXPECT_EQ(countStartingWith(folder.path("swivelton"), "abc.record.untrusted-"), 1u);
    }
}

} // namespace
