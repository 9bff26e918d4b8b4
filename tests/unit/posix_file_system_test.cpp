#include "platform/linux/posix_file_system.h"

#include "config/toggle_config.h"
#include "recording_messages.h"
#include "temporary_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace swivelton;
using swivelton::testing::TemporaryFolder;

TEST(PosixFileSystem, OnlyRegularFilesAreRead) {
    TemporaryFolder folder;
    const std::string fifo = folder.path("pipe.tni");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    folder.write("real.tni", "content");
    std::filesystem::create_symlink(folder.path("real.tni"), folder.path("link.tni"));

    EXPECT_FALSE(readTextFileAt(fifo).ok()); // and it did not block
    EXPECT_FALSE(readTextFileAt(folder.path("")).ok());
    const Result<std::optional<std::string>> missing = readTextFileAt(folder.path("missing.tni"));
    ASSERT_TRUE(missing.ok()) << missing.error();
    EXPECT_EQ(missing.value(), std::nullopt);
    const Result<std::optional<std::string>> read = readTextFileAt(folder.path("link.tni"));
    ASSERT_TRUE(read.ok()) << read.error();
    EXPECT_EQ(read.value(), "content");
}

TEST(PosixFileSystem, AtomicWriteFollowsLinksAndKeepsPermissions) {
    TemporaryFolder folder;
    folder.write("real.tni", "old");
    ASSERT_EQ(::chmod(folder.path("real.tni").c_str(), 0640), 0);
    std::filesystem::create_symlink("real.tni", folder.path("link.tni"));

    const Result<> written = writeFileAtomicallyAt(folder.path("link.tni"), "new");
    ASSERT_TRUE(written.ok()) << written.error();
    EXPECT_TRUE(std::filesystem::is_symlink(folder.path("link.tni")));
    EXPECT_EQ(folder.read("real.tni"), "new");
    struct stat info {};
    ASSERT_EQ(::stat(folder.path("real.tni").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"link.tni", "real.tni"}));
}

TEST(PosixFileSystem, FailedWriteLeavesTheOldFileAndNoLeftovers) {
    TemporaryFolder folder;
    folder.write("config.tni", "old content");

    // A file size limit makes the write fail even for root.
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 4;
    ::setrlimit(RLIMIT_FSIZE, &small);
    const Result<> written = writeFileAtomicallyAt(folder.path("config.tni"), "a much longer new content");
    ::setrlimit(RLIMIT_FSIZE, &saved);

    ASSERT_FALSE(written.ok());
    EXPECT_FALSE(written.error().empty());
    EXPECT_EQ(folder.read("config.tni"), "old content");
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"config.tni"});

    EXPECT_FALSE(writeFileAtomicallyAt(folder.path("config.tni/inside.tni"), "x").ok());
}

// A file that cannot be written is left alone, though its folder would let a rename replace it; a configuration
// save tells the user.
TEST(PosixFileSystem, AReadOnlyFileIsKept) {
    for (const mode_t mode : {0444, 0400, 0555}) {
        SCOPED_TRACE(mode);
        TemporaryFolder folder;
        folder.write("config.tni", "[Options]\n");
        ASSERT_EQ(::chmod(folder.path("config.tni").c_str(), mode), 0);
        std::filesystem::create_symlink("config.tni", folder.path("link.tni"));

        EXPECT_FALSE(writeFileAtomicallyAt(folder.path("config.tni"), "new").ok());
        EXPECT_FALSE(writeFileAtomicallyAt(folder.path("link.tni"), "new").ok());
        swivelton::testing::RecordingMessages messages;
        PosixFileSystem files;
        ToggleConfig config(messages, PathStyle::Posix, files);
        EXPECT_FALSE(config.saveToFile(folder.path("config.tni")));
        EXPECT_EQ(messages.texts, std::vector<std::string>{"Unable to write to " + folder.path("config.tni")});

        EXPECT_EQ(folder.read("config.tni"), "[Options]\n");
        struct stat info {};
        ASSERT_EQ(::stat(folder.path("config.tni").c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, mode);
        EXPECT_EQ(folder.entries(), (std::vector<std::string>{"config.tni", "link.tni"}));
    }
}

// A save killed before its rename leaves a temporary file; it never stops a later save, whichever pid that has, and
// the next save of the same file removes it. Temporary files in use, just made, or of other files stay.
TEST(PosixFileSystem, StaleTemporaryFilesNeitherBlockNorLinger) {
    TemporaryFolder folder;
    folder.write("config.tni", "old");
    const std::string pid = std::to_string(::getpid());
    const std::string nextPid = std::to_string(::getpid() + 1);
    const std::vector<std::string> stale = {".config.tni.tmp-" + pid + "-0", ".config.tni.tmp-" + nextPid + "-0",
                                            ".config.tni.tmp-Ab3dEf9hIj2L"};
    const std::vector<std::string> kept = {".config.tni.tmp-inUse000001", ".config.tni.tmp-justMade0001",
                                           ".other.tni.tmp-" + pid + "-0", "config.tni"};
    const timespec anHourAgo[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
    for (const std::string& name : stale) {
        folder.write(name, "half");
        ASSERT_EQ(::utimensat(AT_FDCWD, folder.path(name).c_str(), anHourAgo, 0), 0);
    }
    for (const std::string& name : kept) {
        if (name == "config.tni")
            continue;
        folder.write(name, "half");
        if (name != ".config.tni.tmp-justMade0001") {
            ASSERT_EQ(::utimensat(AT_FDCWD, folder.path(name).c_str(), anHourAgo, 0), 0);
        }
    }
    const int inUse = ::open(folder.path(".config.tni.tmp-inUse000001").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(inUse, LOCK_EX), 0);

    for (const std::string text : {"new", "newer"}) {
        const Result<> written = writeFileAtomicallyAt(folder.path("config.tni"), text);
        ASSERT_TRUE(written.ok()) << written.error();
        EXPECT_EQ(folder.read("config.tni"), text);
    }
    ::close(inUse);
    std::vector<std::string> expected = kept;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(folder.entries(), expected);

    // The two kept ones turn stale: the next save still looks for them.
    ASSERT_EQ(::utimensat(AT_FDCWD, folder.path(".config.tni.tmp-justMade0001").c_str(), anHourAgo, 0), 0);
    ASSERT_TRUE(writeFileAtomicallyAt(folder.path("config.tni"), "newest").ok());
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{".other.tni.tmp-" + pid + "-0", "config.tni"}));
}
