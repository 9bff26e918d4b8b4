#pragma once

#include "config/path_style.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Program and process entry lines: a head followed by brace options such as " {arg -q}" or " {min}", and their
// columned display form, the ListText (name padded to 19, a blank, the folder, then 202 blanks and the options
// in reverse order).
namespace swivelton {

inline constexpr int NameColumnWidth = 19;
inline constexpr int OptionsGap = 202;

// A brace option: "{tag}" or "{tag argument}".
struct EntryOption {
    std::string tag;
    std::string argument;
};

// Removes the last brace option from text and returns it; nothing (and text unchanged) when text ends in no option.
std::optional<EntryOption> popOption(std::string& text);

// Blanks and control characters removed at both ends.
std::string trim(std::string_view text);

std::string stripOptions(std::string_view text);
// Whether one of the line's options has the tag, as written.
bool lineHasOption(std::string_view line, std::string_view tag);
std::string lineToListText(std::string_view line, PathStyle style);
std::string listTextToLine(std::string_view text, PathStyle style);
std::string neutralizeBraces(std::string_view text);
std::string shortenForStatus(std::string_view text, int width);

// Whether some snapshot row's name-and-folder tail (from its 15th character on) is the line's head.
bool isInSnapshotRows(std::string_view line, const std::vector<std::string>& rows);

} // namespace swivelton
