#pragma once

#include "gui/common/help_topics.h"
#include "gui/editor/browse_kill_window.h"
#include "gui/editor/options_commands.h"
#include "gui/editor/process_picking.h"
#include "gui/shell/instance_model.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <optional>
#include <string>

namespace swivelton::testing {

// Help that records the topics opened; 0 stands for the contents.
class FakeHelp : public HelpTopics {
public:
    bool available() const override { return pagesExist; }
    void openTopic(int contextNumber) override { opened << contextNumber; }
    void openContents() override { opened << 0; }

    bool pagesExist = true;
    QList<int> opened;
};

// A picker that answers with a given text and records whether it was asked to refresh first.
class FakePicker : public ProcessPicking {
public:
    std::optional<std::string> pickEntryText(bool refreshFirst) override {
        refreshes << refreshFirst;
        return answer;
    }

    std::optional<std::string> answer;
    QList<bool> refreshes;
};

// Records the options window's commands; a terminated line comes back as rewritten says.
class RecordingOptionsCommands : public OptionsCommands {
public:
    void runNow() override { calls << "run"; }
    void terminateNow() override { calls << "terminate"; }
    void setState(ToggleState state) override { calls << (state == ToggleState::On ? "set on" : "set off"); }
    void shutDown() override { calls << "shut down"; }
    void runLineNow(const std::string& line) override { calls << QString::fromStdString("run " + line); }
    std::string terminateLineNow(const std::string& line) override {
        calls << QString::fromStdString("terminate " + line);
        return rewritten.empty() ? line : rewritten;
    }
    void showAbout() override { calls << "about"; }
    void openBrowseKill() override { calls << "browse"; }

    QStringList calls;
    std::string rewritten;
};

// Records what BrowseKill hands over; a kill ends nothing.
class RecordingBrowseKillCommands : public BrowseKillCommands {
public:
    void terminateChecked(CheckList& lines) override {
        QStringList handed;
        for (const CheckItem& item : lines.items())
            handed << QString(item.checked ? "x" : " ") + QString::fromStdString(item.line);
        batches << handed;
    }
    std::string terminateLineNow(const std::string& line) override {
        single << QString::fromStdString(line);
        return line;
    }
    void shutDown() override { ++shutDowns; }

    QList<QStringList> batches;
    QStringList single;
    int shutDowns = 0;
};

// Records the walks over the lists; a walk can be made to stop early or to do something while it runs.
class RecordingWalks : public ListWalks {
public:
    explicit RecordingWalks(QStringList& calls) : calls(calls) {}
    void terminateCheckedProcesses() override {
        calls << "terminate";
        if (during)
            during();
    }
    void runCheckedPrograms() override {
        calls << "run";
        if (during)
            during();
    }
    void startClosedProgramsAgain() override { calls << "start again"; }
    bool walkStopped() const override { return stopWalks; }
    QStringList failedPrograms() const override { return failed; }
    bool linesFailed() const override { return failLines; }
    void stopWalk() override {
        calls << "stop";
        stopWalks = true;
    }

    QStringList& calls;
    bool stopWalks = false;
    QStringList failed;
    bool failLines = false;
    std::function<void()> during;
};

// Records what the instance shows and asks; quitting is confirmed unless told otherwise.
class RecordingShell : public InstanceShell {
public:
    explicit RecordingShell(QStringList& calls) : calls(calls) {}
    void showOptions() override { calls << "options"; }
    void openBrowseKill() override { calls << "browse"; }
    void tellNothingChecked() override { calls << "nothing checked"; }
    void tellAttention(const QString& text) override { calls << "attention: " + text; }
    bool confirmQuit() override {
        calls << "confirm quit";
        return quitConfirmed;
    }
    void endProgram() override { calls << "end"; }

    QStringList& calls;
    bool quitConfirmed = true;
};

} // namespace swivelton::testing
