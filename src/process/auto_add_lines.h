#pragma once

#include "config/check_list.h"
#include "process/process_snapshot.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace swivelton {

// The comment AutoAdd gives its lines, so that the user can tell them apart.
inline constexpr const char* AutoAddComment = "autoadded";

// What AutoAdd appends for one running program: a Terminate line that ends it politely and a Run line that starts
// it again unless it already runs, and the name and folder by which both lists tell whether it is listed.
struct AutoAddLines {
    std::string listText;
    std::string terminateLine;
    std::string runLine;
};

// The lines for a display row of the snapshot. Nothing for unsafe and title rows, and for a program whose path no
// line can name without also naming other programs or breaking the configuration file: a path with a line break
// or a "*", one that ends in a blank, or one too long for a line of the file.
std::optional<AutoAddLines> autoAddLinesFor(const SnapshotRow& row, PathStyle style);

struct AutoAddCounts {
    int processesAdded = 0;
    int programsAdded = 0;
};

// Appends a checked line to a list and makes it the selected one; false when the list is full.
using AppendLine = std::function<bool(const std::string& line)>;

// Walks the rows in order and appends the lines of every program that is not yet on a list, to that list. An
// appended line counts as listed for the rows after it, so several instances of one program are added once.
AutoAddCounts addUnlistedPrograms(const std::vector<SnapshotRow>& rows, PathStyle style, const CheckList& terminateList,
                                  const AppendLine& appendTerminate, const CheckList& runList,
                                  const AppendLine& appendRun);

} // namespace swivelton
