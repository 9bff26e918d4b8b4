#include "platform/linux/app_paths.h"
#include "temporary_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace swivelton {
namespace {

namespace fs = std::filesystem;

std::string Real(const std::string& folder) {
    return fs::canonical(folder).string() + "/";
}

// One rule for every layout: a build tree or portable copy keeps its data beside the executable, an installed
// program under its prefix, and a lone executable falls back to its own folder.
TEST(dataFolderFor, FollowsTheLayoutTheExecutableSitsIn) {
    testing::TemporaryFolder root;
    fs::create_directories(root.path("usr/bin"));
    fs::create_directories(root.path("usr/share/swivelton/help"));
    fs::create_directories(root.path("build/help"));
    fs::create_directories(root.path("build/share/swivelton"));
    fs::create_directories(root.path("lone"));
    fs::create_directories(root.path("custom/programs"));
    fs::create_directories(root.path("custom/data/swivelton"));

    EXPECT_EQ(dataFolderFor(root.path("usr/bin/")), Real(root.path("usr/share/swivelton")));
    EXPECT_EQ(dataFolderFor(root.path("build/")), root.path("build/"));
    EXPECT_EQ(dataFolderFor(root.path("lone/")), root.path("lone/"));
    EXPECT_EQ(dataFolderFor(root.path("custom/programs/"), "../data/swivelton/"),
              Real(root.path("custom/data/swivelton")));
    // Without a known executable there is nothing to go by, and the current folder is no guess.
    EXPECT_EQ(dataFolderFor(""), "");
}

} // namespace
} // namespace swivelton
