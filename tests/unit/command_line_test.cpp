/*
 * Checks the steps from program arguments to one configuration. parseCommandLine turns the
 * arguments into an action, a name and perhaps a command, resolveConfigFile finds the file for a
 * name, canonicalConfigurationPath reduces a path to one spelling, and instanceBusName derives a
 * bus name from a path. The parser is tested by tables of arguments with their expected results,
 * the two path functions on real files in a temporary folder.
 */
#include "control/command_line.h"
#include "control/instance_bus_name.h"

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

// Words are joined with one blank, so the unquoted path /home/ann/My Configs/work.tni still
// arrives whole, and quotes stay part of the name. The first -- ends the options and is dropped,
// while a second one is a name word: -x -- -- gives the name "-x --". -x is no option here and
// counts as a name word too.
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
                                           CommandLineCase{{"-x", "--", "--"}, CommandLine::Action::Run, "-x --"},
                                           CommandLineCase{{"--", "--on"}, CommandLine::Action::Run, "--on"}));

// Control commands: options and name words in any order, "--" still ends the options, and after --during it begins
// the program, whose arguments are kept exactly.
struct ControlCase {
    std::vector<std::string> arguments;
    ControlCommand command;
    bool wait;
    std::string name;
    // What --during is to run, kept as separate arguments; empty for the other commands.
    std::vector<std::string> program;
};

class ControlCommandLineTest : public ::testing::TestWithParam<ControlCase> {};

TEST_P(ControlCommandLineTest, ReadsTheCommand) {
    const CommandLine result = parseCommandLine(GetParam().arguments);
    // Prints the parser's own message when arguments meant as a command were refused.
    ASSERT_EQ(result.action, CommandLine::Action::Control) << result.error;
    EXPECT_EQ(result.command, GetParam().command);
    EXPECT_EQ(result.wait, GetParam().wait);
    EXPECT_EQ(result.configName, GetParam().name);
    EXPECT_EQ(result.program, GetParam().program);
}

// After --during game the first -- starts the program, and what follows belongs to it: --wait
// there does not set wait, the next -- stays an argument, and neither "a b" nor the empty word is
// changed. With --on the words after -- go into the name instead, which becomes "--wait -x".
INSTANTIATE_TEST_SUITE_P(
    Cases, ControlCommandLineTest,
    ::testing::Values(ControlCase{{"--toggle", "work"}, ControlCommand::Toggle, false, "work", {}},
                      ControlCase{
                          {"My", "--off", "Games.tni", "--wait"}, ControlCommand::Off, true, "My Games.tni", {}},
                      ControlCase{{"--state"}, ControlCommand::State, false, "", {}},
                      ControlCase{{"--on", "--", "--wait", "-x"}, ControlCommand::On, false, "--wait -x", {}},
                      ControlCase{{"--during", "game", "--", "/usr/bin/env", "--wait", "--", "a b", ""},
                                  ControlCommand::During,
                                  false,
                                  "game",
                                  {"/usr/bin/env", "--wait", "--", "a b", ""}},
                      ControlCase{{"game", "--during", "--", "run"}, ControlCommand::During, false, "game", {"run"}}));

TEST(ControlCommandLine, UsageErrorsSayWhatIsWrong) {
    // The --during cases leave out one part at a time: the name before --, the -- itself, and the
    // program after it. The last two share one message.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--on", "--off", "x"}, "one command at a time: --on and --off"},
        {{"--toggle", "--bogus", "x"}, "unknown option --bogus"},
        {{"--bogus"}, "unknown option --bogus"},
        {{"--wait", "x"}, "--wait goes with a command (--on, --off, --toggle, --stop)"},
        {{"--during", "--", "run"}, "--during needs a configuration"},
        {{"--during", "game"}, "--during needs -- and the program to run"},
        {{"--during", "game", "--"}, "--during needs -- and the program to run"},
    };
    for (const auto& [arguments, error] : cases) {
        const CommandLine result = parseCommandLine(arguments);
        EXPECT_EQ(result.action, CommandLine::Action::UsageError) << error;
        EXPECT_EQ(result.error, error);
    }
    // Help wins over everything, also over a mistake.
    EXPECT_EQ(parseCommandLine({"--on", "--off", "--help"}).action, CommandLine::Action::Help);
}

// Scripts find an instance by these names: the first 8 bytes of the SHA-256 of the path's bytes, lower-case hex.
TEST(instanceBusName, HashesThePathsBytes) {
    // Eight bytes give 16 hex digits, and the letter c stands before them: in a D-Bus well-known
    // name no element may begin with a digit, which a bare hash could. The expected names are
    // written out in full, so a change to the scheme fails here before it breaks a script.
    EXPECT_EQ(instanceBusName("/home/ann/Games/game.tni"), "org.swivelton.Swivelton.cec899eb623ce43f9");
    // The two UTF-8 bytes of the accented letter go into the hash as they are.
    EXPECT_EQ(instanceBusName("/home/zo\xc3\xab/Spiele/vor dem Spiel.tni"),
              "org.swivelton.Swivelton.cce4f1990ba471a09");
}

TEST(canonicalConfigurationPath, ResolvesLinksAndDots) {
    TemporaryFolder folder;
    folder.write("real.tni", "");
    std::filesystem::create_symlink(folder.path("real.tni"), folder.path("link.tni"));
    // The expected path goes through canonical as well, because the temporary folder may itself
    // lie behind a link.
    const std::string real = std::filesystem::canonical(folder.path("real.tni")).string();
    EXPECT_EQ(canonicalConfigurationPath(folder.path("link.tni")), real);
    // No folder named sub is created here, yet sub/.. has to cancel out.
    EXPECT_EQ(canonicalConfigurationPath(folder.path("./sub/../real.tni")), real);
    // A file that has gone keeps its path, made plain.
    EXPECT_EQ(canonicalConfigurationPath(folder.path("sub/../gone.tni")), folder.path("gone.tni"));
}

TEST(resolveConfigFile, TriesTheNameThenWithTheExtension) {
    TemporaryFolder folder;
    // work exists with and without the extension, so the result shows that the plain name is tried
    // first.
    folder.write("work", "");
    folder.write("work.tni", "");
    folder.write("only.tni", "");
    ASSERT_EQ(::mkdir(folder.path("dir.tni").c_str(), 0700), 0);
    // Opening a FIFO for reading normally blocks until something opens it for writing, so taking
    // one for a configuration could hang the program.
    ASSERT_EQ(::mkfifo(folder.path("fifo.tni").c_str(), 0600), 0);
    // A link to a regular file is accepted, and the result is the link's own path, not that of its
    // target.
    std::filesystem::create_symlink(folder.path("work"), folder.path("link.tni"));
    const std::string base = folder.path("");

    EXPECT_EQ(resolveConfigFile("work", base, "tni"), base + "work");
    EXPECT_EQ(resolveConfigFile("only", base, "tni"), base + "only.tni");
    EXPECT_EQ(resolveConfigFile("link", base, "tni"), base + "link.tni");

    // A folder or a FIFO is never a configuration file, and nothing is trimmed or changed in case.
    for (const std::string missing : {"dir", "fifo", "ONLY", " only", "\"only\""})
        EXPECT_EQ(resolveConfigFile(missing, base, "tni"), std::nullopt) << missing;
}

} // namespace
