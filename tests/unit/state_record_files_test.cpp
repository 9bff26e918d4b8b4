#include "platform/linux/state_record_files.h"

#include "temporary_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

using namespace swivelton;
using swivelton::testing::TemporaryFolder;

namespace {

unsigned modeOf(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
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
}

// A damaged record is set aside, said so once, and nothing is read from it; the next change starts a new one.
TEST(StateRecordFiles, ADamagedRecordIsSetAside) {
    TemporaryFolder folder;
    StateRecordFiles records(folder.path("swivelton"));
    std::filesystem::create_directories(folder.path("swivelton"));
    folder.write("swivelton/abc.record", "swivelton-record 1\nclosed\t/bin/x\t/\t\tx%Z\n");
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
}

} // namespace
