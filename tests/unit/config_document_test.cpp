#include "document_fixture.h"

#include <gtest/gtest.h>

using namespace swivelton;
using namespace swivelton::testing;

namespace {

// A document over a registry of its own, with what it announced recorded.
class ConfigDocumentTest : public ::testing::Test, protected DocumentFixture {
protected:
    std::vector<std::string> autostartEntries() const {
        return folder.entries("config").empty() ? std::vector<std::string>{} : folder.entries("config/autostart");
    }
};

TEST_F(ConfigDocumentTest, OpeningReplacesTheContentUnchangedAndNamesTheFile) {
    folder.write("a.tni", "[Configuration]\nMessage_Delay=5000\n[Run_Programs]\n0=1 /bin/a\n");
    document.markDirty();
    ASSERT_TRUE(document.open(folder.path("a.tni")));
    EXPECT_FALSE(document.dirty());
    EXPECT_EQ(document.currentFile(), folder.path("a.tni"));
    EXPECT_EQ(document.config().runList.at(0).line, "/bin/a");
    // A duration outside the range the window offers is brought into it, since the walks use it.
    EXPECT_EQ(document.config().messageDelay, ConfigDocument::MaximumMessageDelay);
    EXPECT_EQ(heard, (std::vector{DocumentChange::Replaced, DocumentChange::FileName}));

    // A file that cannot be read leaves everything as it was.
    heard.clear();
    document.edited(DocumentChange::Values);
    EXPECT_FALSE(document.open(folder.path("")));
    EXPECT_TRUE(document.dirty());
    EXPECT_EQ(document.currentFile(), folder.path("a.tni"));
    EXPECT_EQ(heard, std::vector{DocumentChange::Values});
}

TEST_F(ConfigDocumentTest, SavingRegistersStartAtLoginAndSaveAsMovesIt) {
    document.config().runList.append("/bin/true", true);
    document.edited(DocumentChange::Values);
    ASSERT_TRUE(document.saveAs(folder.path("one.tni")));
    EXPECT_FALSE(document.dirty());
    EXPECT_EQ(document.currentFile(), folder.path("one.tni"));
    EXPECT_EQ(autostartEntries(), std::vector<std::string>{"Swivelton1.desktop"});
    EXPECT_NE(folder.read("config/autostart/Swivelton1.desktop").find("one.tni"), std::string::npos);

    // Another name: the old file no longer starts at login, the new one does.
    ASSERT_TRUE(document.saveAs(folder.path("two.tni")));
    EXPECT_EQ(autostartEntries(), std::vector<std::string>{"Swivelton2.desktop"});
    EXPECT_NE(folder.read("config/autostart/Swivelton2.desktop").find("two.tni"), std::string::npos);

    // Switched off, a save takes the entry away.
    document.config().startAtLogin = false;
    ASSERT_TRUE(document.save());
    EXPECT_TRUE(autostartEntries().empty());
    EXPECT_NE(folder.read("two.tni").find("Start_with_windows=0"), std::string::npos);
}

TEST_F(ConfigDocumentTest, AFailedSaveLeavesTheDocumentChangedAndItsFile) {
    ASSERT_TRUE(document.saveAs(folder.path("kept.tni")));
    EXPECT_FALSE(document.saveAs(folder.path("missing/x.tni")));
    EXPECT_TRUE(document.dirty());
    EXPECT_EQ(document.currentFile(), folder.path("kept.tni"));
    EXPECT_EQ(messages.texts, std::vector<std::string>{"Unable to write to " + folder.path("missing/x.tni")});
}

TEST_F(ConfigDocumentTest, NewRestoresTheDefaultsWithoutAFile) {
    folder.write("a.tni", "[Icons]\nOn_Tooltip=Mine\n[Terminate_Processes]\n0=1 */x\n");
    ASSERT_TRUE(document.open(folder.path("a.tni")));
    document.markDirty();
    heard.clear();
    document.newConfig();
    EXPECT_TRUE(document.currentFile().empty());
    EXPECT_FALSE(document.dirty());
    EXPECT_TRUE(document.config().terminateList.empty());
    EXPECT_EQ(document.config().onTooltip, "Swivelton: Double-Click to Terminate Processes");
    EXPECT_EQ(heard, (std::vector{DocumentChange::Replaced, DocumentChange::FileName}));
}

// Changes that leave both lists empty are not worth a question; any line is.
// A file named at start that was not there: the document has no file, but Save As offers that name until the
// document has one or starts anew.
TEST_F(ConfigDocumentTest, AMissingFileNameIsOfferedUntilThereIsAFile) {
    document.proposeFile(folder.path("games.tni"));
    EXPECT_EQ(document.currentFile(), "");
    EXPECT_EQ(document.fileToOffer(), folder.path("games.tni"));
    document.config().runList.append("/bin/true", true);
    ASSERT_TRUE(document.saveAs(folder.path("other.tni")));
    EXPECT_EQ(document.fileToOffer(), folder.path("other.tni"));
    document.proposeFile(folder.path("games.tni"));
    document.newConfig();
    EXPECT_EQ(document.fileToOffer(), "");
}

TEST_F(ConfigDocumentTest, OnlyChangesWithLinesAreWorthSaving) {
    EXPECT_FALSE(document.worthSaving());
    document.edited(DocumentChange::Tooltips);
    EXPECT_FALSE(document.worthSaving());
    EXPECT_FALSE(document.dirty());
    document.config().terminateList.append("*/x", false);
    EXPECT_FALSE(document.worthSaving());
    document.edited(DocumentChange::Lines);
    EXPECT_TRUE(document.worthSaving());
    EXPECT_TRUE(document.dirty());
}

} // namespace
