#include "gui/shell/command_line.h"

#include "temporary_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>

using namespace swivelton;
using swivelton::testing::TemporaryFolder;

namespace {

struct CommandLineCase {
    std::vector<std::string> arguments;
    CommandLine::Action action;
    std::string name;
};

class CommandLineTest : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLineTest, JoinsArgumentsIntoOneName) {
    const CommandLine result = parseCommandLine(GetParam().arguments);
    EXPECT_EQ(result.action, GetParam().action);
    EXPECT_EQ(result.configName, GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Cases, CommandLineTest,
                         ::testing::Values(CommandLineCase{{}, CommandLine::Action::Run, ""},
                                           CommandLineCase{{"/home/ann/My", "Configs/work.tni"},
                                                           CommandLine::Action::Run,
                                                           "/home/ann/My Configs/work.tni"},
                                           CommandLineCase{
                                               {"\"quoted.tni\""}, CommandLine::Action::Run, "\"quoted.tni\""},
                                           CommandLineCase{{"--version"}, CommandLine::Action::Version, ""},
                                           CommandLineCase{{"--help", "--version"}, CommandLine::Action::Help, ""},
                                           CommandLineCase{{"--", "--help"}, CommandLine::Action::Run, "--help"},
                                           CommandLineCase{{"-h"}, CommandLine::Action::Help, ""},
                                           CommandLineCase{{"--", "-h"}, CommandLine::Action::Run, "-h"},
                                           CommandLineCase{{"-x", "--", "--"}, CommandLine::Action::Run, "-x --"}));

TEST(resolveConfigFile, TriesTheNameThenWithTheExtension) {
    TemporaryFolder folder;
    folder.write("work", "");
    folder.write("work.tni", "");
    folder.write("only.tni", "");
    ASSERT_EQ(::mkdir(folder.path("dir.tni").c_str(), 0700), 0);
    ASSERT_EQ(::mkfifo(folder.path("fifo.tni").c_str(), 0600), 0);
    std::filesystem::create_symlink(folder.path("work"), folder.path("link.tni"));
    const std::string base = folder.path("");

    std::string name = "work";
    EXPECT_TRUE(resolveConfigFile(name, base, "tni"));
    EXPECT_EQ(name, base + "work");

    name = "only";
    EXPECT_TRUE(resolveConfigFile(name, base, "tni"));
    EXPECT_EQ(name, base + "only.tni");

    name = "link";
    EXPECT_TRUE(resolveConfigFile(name, base, "tni"));
    EXPECT_EQ(name, base + "link.tni");

    // A folder or a FIFO is never a configuration file, and nothing is trimmed or changed in case.
    for (const std::string missing : {"dir", "fifo", "ONLY", " only", "\"only\""}) {
        name = missing;
        EXPECT_FALSE(resolveConfigFile(name, base, "tni")) << missing;
        EXPECT_EQ(name, missing);
    }
}

} // namespace
