#pragma once

namespace swivelton {

// The program's help, opened at a topic by its context number or at the contents. Until the help pages exist,
// the items and buttons that open help are shown disabled.
class HelpTopics {
public:
    virtual ~HelpTopics() = default;
    virtual bool available() const = 0;
    virtual void openTopic(int contextNumber) = 0;
    virtual void openContents() = 0;
};

} // namespace swivelton
