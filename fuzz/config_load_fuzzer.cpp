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
    first.LoadFromFile(path);
    if (!first.SaveToFile(path))
        std::abort();
    swivelton::ToggleConfig second(messages, swivelton::PathStyle::Posix, files);
    second.LoadFromFile(path);
    const bool same =
        first.Start_with_windows == second.Start_with_windows &&
        first.Quit_after_activate == second.Quit_after_activate &&
        first.Activate_onLaunch == second.Activate_onLaunch && first.Hide_errors == second.Hide_errors &&
        first.Message_Delay == second.Message_Delay && first.Hide_Splashscreen == second.Hide_Splashscreen &&
        first.Start_Location == second.Start_Location && first.DoubleClick_Action == second.DoubleClick_Action &&
        first.Start_State == second.Start_State && first.BrowseKill_DefaultChecks == second.BrowseKill_DefaultChecks &&
        asWritten(first.Alternate_On_Icon) == second.Alternate_On_Icon &&
        asWritten(first.Alternate_Off_Icon) == second.Alternate_Off_Icon &&
        asWritten(first.On_Tooltip) == second.On_Tooltip && asWritten(first.Off_Tooltip) == second.Off_Tooltip &&
        sameLists(first.RunList, second.RunList) && sameLists(first.TerminateList, second.TerminateList);
    if (!same)
        std::abort();
    return 0;
}
