#pragma once

#include "process/engine_host.h"

#include "../unit/recording_messages.h"

#include <string>
#include <vector>

namespace swivelton::testing {

// A host for the engine in system tests: messages are kept, pauses are skipped, the waits' calls counted.
class SystemEngineHost : public EngineHost {
public:
    std::vector<std::string> messages;
    int paints = 0;
    bool titlesCount = false;

    void showMessage(const CoreError& error) override { messages.push_back(messageText(error)); }
    void setProgress(int) override {}
    void setStatusText(const std::string&) override {}
    void showStatus() override {}
    void hideStatus() override {}
    void pause(int) override {}
    void keepPainted() override { ++paints; }
    bool stopRequested() const override { return false; }
    void markConfigChanged() override {}
    bool windowTitlesCount() const override { return titlesCount; }
};

} // namespace swivelton::testing
