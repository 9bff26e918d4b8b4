// Any file content: loading never crashes, saving what was loaded works, and loading that again gives the same
// value for every field.
#include "config/toggle_config.h"

#include "../tests/unit/memory_file_system.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

class SilentMessages : public swivelton::MessageSink {
public:
    void showMessage(const swivelton::CoreError&) override {}
};

// A carriage return inside a value is written as '?': a value is one line.
std::string asWritten(std::string text) {
    std::replace(text.begin(), text.end(), '\r', '?');
    return text;
}

bool sameLists(const swivelton::CheckList& a, const swivelton::CheckList& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (asWritten(a.at(i).line) != b.at(i).line || a.at(i).checked != b.at(i).checked)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = "fuzz.tni";
    swivelton::testing::MemoryFileSystem files;
    files.write(path, std::string(reinterpret_cast<const char*>(data), size));
    SilentMessages messages;
    swivelton::ToggleConfig first(messages, swivelton::PathStyle::Posix, files);
    first.loadFromFile(path);
    if (!first.saveToFile(path))
        std::abort();
    swivelton::ToggleConfig second(messages, swivelton::PathStyle::Posix, files);
    second.loadFromFile(path);
    const bool same =
        first.startAtLogin == second.startAtLogin && first.quitAfterActivating == second.quitAfterActivating &&
        first.activateOnLaunch == second.activateOnLaunch && first.hideErrors == second.hideErrors &&
        first.messageDelay == second.messageDelay && first.hideSplashScreen == second.hideSplashScreen &&
        first.startLocation == second.startLocation && first.doubleClickAction == second.doubleClickAction &&
        first.startState == second.startState && first.browseKillDefaultChecks == second.browseKillDefaultChecks &&
        asWritten(first.onIconFile) == second.onIconFile && asWritten(first.offIconFile) == second.offIconFile &&
        asWritten(first.onTooltip) == second.onTooltip && asWritten(first.offTooltip) == second.offTooltip &&
        sameLists(first.runList, second.runList) && sameLists(first.terminateList, second.terminateList);
    if (!same)
        std::abort();
    return 0;
}
