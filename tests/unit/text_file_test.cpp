/*
 * Exercises reading and atomic replacement of text files on the real file system, with each test
 * in its own TemporaryFolder. A read answers on two levels: ok() tells whether it worked, and the
 * optional inside it tells a missing file from one with content. The write tests look at the
 * target and also at the folder's entries, so a leftover temporary file would show.
 */
#include "config/text_file.h"

#include "temporary_folder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace swivelton;
using swivelton::testing::TemporaryFolder;

TEST(TextFile, OnlyRegularFilesAreRead) {
    TemporaryFolder folder;
    const std::string fifo = folder.path("pipe.tni");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    folder.write("real.tni", "content");
    std::filesystem::create_symlink(folder.path("real.tni"), folder.path("link.tni"));

    EXPECT_FALSE(IsRegularFile(fifo));
    EXPECT_FALSE(IsRegularFile(folder.path("")));
    EXPECT_FALSE(IsRegularFile(folder.path("missing.tni")));
    EXPECT_TRUE(IsRegularFile(folder.path("link.tni")));

    EXPECT_FALSE(ReadTextFile(fifo).ok()); // and it did not block
    EXPECT_FALSE(ReadTextFile(folder.path("")).ok());
    // A missing file is a success holding nullopt, unlike the FIFO above, which is an error.
    const Result<std::optional<std::string>> missing = ReadTextFile(folder.path("missing.tni"));
    ASSERT_TRUE(missing.ok()) << missing.error();
    EXPECT_EQ(missing.value(), std::nullopt);
    const Result<std::optional<std::string>> read = ReadTextFile(folder.path("link.tni"));
    ASSERT_TRUE(read.ok()) << read.error();
    EXPECT_EQ(read.value(), "content");
}

TEST(TextFile, AtomicWriteFollowsLinksAndKeepsPermissions) {
    TemporaryFolder folder;
    folder.write("real.tni", "old");
    ASSERT_EQ(::chmod(folder.path("real.tni").c_str(), 0640), 0);
    // The link's target is relative, so it has to be resolved against the link's own folder, not
    // the working directory.
    std::filesystem::create_symlink("real.tni", folder.path("link.tni"));

    const Result<> written = WriteFileAtomically(folder.path("link.tni"), "new");
    ASSERT_TRUE(written.ok()) << written.error();
    EXPECT_TRUE(std::filesystem::is_symlink(folder.path("link.tni")));
    EXPECT_EQ(folder.read("real.tni"), "new");
    struct stat info {};
    ASSERT_EQ(::stat(folder.path("real.tni").c_str(), &info), 0);
    // The mask drops the file type bits and leaves the permissions.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"link.tni", "real.tni"}));
}

TEST(TextFile, FailedWriteLeavesTheOldFileAndNoLeftovers) {
    TemporaryFolder folder;
    folder.write("config.tni", "old content");

    // A file size limit makes the write fail even for root.
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    // Only the soft limit drops, to 4 bytes against 25 to be written, so the saved limit can be
    // restored without privileges.
    small.rlim_cur = 4;
    ::setrlimit(RLIMIT_FSIZE, &small);
    const Result<> written = WriteFileAtomically(folder.path("config.tni"), "a much longer new content");
    ::setrlimit(RLIMIT_FSIZE, &saved);

    ASSERT_FALSE(written.ok());
    EXPECT_FALSE(written.error().empty());
    EXPECT_EQ(folder.read("config.tni"), "old content");
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"config.tni"});

    EXPECT_FALSE(WriteFileAtomically(folder.path("config.tni/inside.tni"), "x").ok());
}
