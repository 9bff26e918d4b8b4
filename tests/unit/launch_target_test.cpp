#include "platform/linux/launch_target.h"

#include "temporary_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

using namespace swivelton;
using Kind = LaunchTarget::Kind;

namespace {

class LaunchTargets : public ::testing::Test {
protected:
    void SetUp() override {
        folder.write("tool", "#!/bin/sh\n");
        ::chmod(folder.path("tool").c_str(), 0755);
        folder.write("notes.txt", "text");
        folder.write("editor.desktop", "[Desktop Entry]\n");
        std::filesystem::create_directory(folder.path("sub"));
        ::mkfifo(folder.path("pipe").c_str(), 0600);
        savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        const std::string root = std::filesystem::path(folder.path("tool")).parent_path().string();
        ::setenv("PATH", (folder.path("sub") + ":" + root).c_str(), 1);
        savedFolder = std::filesystem::current_path();
        std::filesystem::current_path(root);
    }
    void TearDown() override {
        std::filesystem::current_path(savedFolder);
        ::setenv("PATH", savedPath.c_str(), 1);
    }

    swivelton::testing::TemporaryFolder folder;
    std::string savedPath;
    std::filesystem::path savedFolder;
};

TEST_F(LaunchTargets, EachKindOfProgramIsToldApart) {
    const struct {
        std::string program;
        Kind kind;
        std::string location;
    } cases[] = {
        {folder.path("tool"), Kind::Executable, folder.path("tool")},
        // A bare name is looked up on PATH; a relative path is taken from the current folder, fixed now.
        {"tool", Kind::Executable, folder.path("tool")},
        {"./tool", Kind::Executable, folder.path("./tool")},
        {"notes.txt", Kind::Document, folder.path("notes.txt")},
        {folder.path("sub"), Kind::Document, folder.path("sub")},
        {folder.path("editor.desktop"), Kind::DesktopEntry, folder.path("editor.desktop")},
        {"https://example.org/a b", Kind::Address, "https://example.org/a b"},
        {"mailto:someone@example.org", Kind::Address, "mailto:someone@example.org"},
    };
    for (const auto& c : cases) {
        const Result<LaunchTarget> target = findLaunchTarget(c.program);
        ASSERT_TRUE(target.ok()) << c.program << ": " << target.error();
        EXPECT_EQ(target.value().kind, c.kind) << c.program;
        EXPECT_EQ(target.value().location, c.location) << c.program;
    }
}

TEST_F(LaunchTargets, WhatCannotBeStartedSaysWhy) {
    for (const std::string& program : {std::string(), folder.path("pipe"), folder.path("missing"), std::string("C:x"),
                                       std::string("no-such-program-anywhere")}) {
        const Result<LaunchTarget> target = findLaunchTarget(program);
        ASSERT_FALSE(target.ok()) << program;
        EXPECT_FALSE(target.error().empty()) << program;
    }
}

} // namespace
