#pragma once

#include <string>

namespace swivelton {

// The way the core tells the user something: the program shows a modal message box captioned "Swivelton",
// tests record the texts.
class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual void showMessage(const std::string& text) = 0;
};

} // namespace swivelton
