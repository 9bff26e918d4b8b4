#include "process/state_record.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace swivelton;

namespace {

// Argument vectors a program may really run with: every byte must come back as it was.
TEST(StateRecordText, EveryArgumentVectorComesBackAsItWas) {
    const std::vector<std::vector<std::string>> vectors = {
        {"/usr/bin/editor"},
        {"editor", "two words", "", "--quote=\"x\"", "it's", "-leading", "tab\there", "line\nbreak"},
        {"x", "100%", "%41", "\x01\x7f", std::string("nul\0inside", 10)},
        {"x", "latin1 \xe9t\xe9", "utf-8 \xc3\xa9t\xc3\xa9", "\xff\xfe"},
        {"x", ""},
        {""},
    };
    StateRecord record;
    record.configuration = "/home/u/my configs/games\x01.tni";
    for (const auto& arguments : vectors)
        record.closedPrograms.push_back({"/opt/some dir/ed%itor", arguments, "/home/u/work dir\t", ""});
    record.closedPrograms.push_back({"/app/bin/chat", {"chat", "--minimized"}, "/home/u", "org.example.Chat"});

    const Result<StateRecord> read = StateRecord::parse(record.text());
    ASSERT_TRUE(read.ok()) << read.error();
    EXPECT_EQ(read.value().configuration, record.configuration);
    EXPECT_EQ(read.value().closedPrograms, record.closedPrograms);
    // One line per program, whatever the arguments hold.
    const std::string text = record.text();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3 + 7);
}

// Paused processes beside closed programs: each once, and back with pid and start time.
TEST(StateRecordText, PausedProcessesComeBackWithTheirStartTimes) {
    StateRecord record;
    record.closedPrograms.push_back({"/usr/bin/chat", {"chat"}, "/", ""});
    record.addPausedProcesses({{4194303, 18446744073709551615ULL, 7}, {12, 5}, {12, 5}, {12, 6}});
    const Result<StateRecord> read = StateRecord::parse(record.text());
    ASSERT_TRUE(read.ok()) << read.error();
    ASSERT_EQ(read.value().pausedProcesses.size(), 3u);
    EXPECT_EQ(read.value().pausedProcesses[0].pid, 4194303u);
    EXPECT_EQ(read.value().pausedProcesses[0].startTime, 18446744073709551615ULL);
    EXPECT_EQ(read.value().pausedProcesses[2].startTime, 6u);
    EXPECT_EQ(read.value().closedPrograms.size(), 1u);
    EXPECT_FALSE(read.value().empty());
}

// A record that is not one, or was cut or changed by hand, is refused as a whole, saying where.
TEST(StateRecordText, ADamagedRecordIsRefusedWithWhere) {
    const std::string header = "swivelton-record 1\n";
    const struct {
        std::string text;
        std::string where;
    } cases[] = {
        {"", "not a Swivelton record"},
        {"[Run_Programs]\n0=1 x\n", "line 1"},
        {"swivelton-record 2\n", "line 1"},
        {header + "closed\t/bin/x\t/\t\n", "line 2: too few fields"},
        {header + "closed\t/bin/x\t/\t\tx%4\n", "line 2: a broken %-escape"},
        {header + "closed\t/bin/x\t/\t\tx%zz\n", "line 2: a broken %-escape"},
        {header + "closed\t\t/\t\tx\n", "line 2: no executable"},
        {header + "closed\t/bin/x\t/\t\tr\xc3\xa9sum\xc3\xa9\n", "line 2: a raw control or non-ASCII byte"},
        {header + "# fine\n\nopened\t/bin/x\n", "line 4: an unknown entry"},
        {header + "paused\t12\n", "line 2: not a pid and a start time"},
        {header + "paused\t12\t-5\n", "line 2: not a pid and a start time"},
        {header + "paused\t0\t5\n", "line 2: not a pid and a start time"},
        {header + "paused\t12\t5x\n", "line 2: not a pid and a start time"},
    };
    for (const auto& c : cases) {
        const Result<StateRecord> read = StateRecord::parse(c.text);
        ASSERT_FALSE(read.ok()) << c.text;
        EXPECT_NE(read.error().find(c.where), std::string::npos) << c.text << " -> " << read.error();
    }
}

// The same program with the same arguments is recorded once, wherever it ran; other arguments make another entry.
TEST(StateRecordText, TheSameRunIsRecordedOnceAndForgottenOnce) {
    StateRecord record;
    const ProgramStart first{"/usr/bin/chat", {"chat", "--profile", "a"}, "/home/u", ""};
    const ProgramStart sameElsewhere{"/usr/bin/chat", {"chat", "--profile", "a"}, "/tmp", ""};
    const ProgramStart other{"/usr/bin/chat", {"chat", "--profile", "b"}, "/home/u", ""};
    EXPECT_EQ(record.addClosedPrograms({first, sameElsewhere, other}), 2u);
    EXPECT_EQ(record.addClosedPrograms({first}), 0u);
    EXPECT_EQ(record.closedPrograms, (std::vector<ProgramStart>{first, other}));
    record.forgetClosedPrograms({first, first});
    EXPECT_EQ(record.closedPrograms, std::vector<ProgramStart>{other});
    EXPECT_EQ(other.name(PathStyle::Posix), "chat");
}

// The processes asked to close go with the programs: kept through the text while one program is left, let go of
// once they have ended, and all of them with the last program.
TEST(StateRecordText, ClosingProcessesLastWhileTheirProgramsAreRecorded) {
    StateRecord record;
    const ProgramStart chat{"/usr/bin/chat", {"chat"}, "/", ""};
    const ProgramStart mail{"/usr/bin/mail", {"mail"}, "/", ""};
    record.addClosedPrograms({chat, mail}, {{10, 1}, {11, 2}, {10, 1}});
    Result<StateRecord> read = StateRecord::parse(record.text());
    ASSERT_TRUE(read.ok()) << read.error();
    ASSERT_EQ(read.value().closingProcesses.size(), 2u);
    EXPECT_EQ(read.value().closingProcesses[1].startTime, 2u);
    read.value().forgetClosedPrograms({chat}, {{11, 2}, {11, 3}});
    ASSERT_EQ(read.value().closingProcesses.size(), 1u);
    EXPECT_EQ(read.value().closingProcesses[0].pid, 10u);
    read.value().forgetClosedPrograms({mail});
    EXPECT_TRUE(read.value().closingProcesses.empty());
    EXPECT_TRUE(read.value().empty());
    ASSERT_FALSE(StateRecord::parse("swivelton-record 1\nclosing\t7\n").ok());
}

} // namespace
