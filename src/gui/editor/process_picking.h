#pragma once

#include <optional>
#include <string>

namespace swivelton {

// Choosing a running process, or one of its windows, as the text of an entry line.
class ProcessPicking {
public:
    virtual ~ProcessPicking() = default;
    // Shows the picker modally, its list rebuilt first when refreshFirst. The picked row as entry text (a
    // process's full path, or a window's title); nothing on Cancel or when no row was chosen.
    virtual std::optional<std::string> pickEntryText(bool refreshFirst) = 0;
};

} // namespace swivelton
