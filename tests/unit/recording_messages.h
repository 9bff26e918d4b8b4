#pragma once

#include "config/message_sink.h"

#include <string>
#include <vector>

namespace swivelton::testing {

class RecordingMessages : public MessageSink {
public:
    void showMessage(const std::string& text) override { texts.push_back(text); }
    std::vector<std::string> texts;
};

} // namespace swivelton::testing
