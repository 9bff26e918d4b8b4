#pragma once

#include <string>
#include <string_view>
#include <vector>

// Program and process entry lines: a head followed by brace options such as " {arg -q}" or " {min}", and their
// columned display form, the ListText (name padded to 19, a blank, the folder, then 202 blanks and the options
// in reverse order).
namespace swivelton {

// Where a path's name starts: after the last '/' (POSIX), or after the last '\' or ':' (Windows).
enum class PathStyle { Posix, Windows };

inline constexpr int NameColumnWidth = 19;
inline constexpr int OptionsGap = 202;

// Removes the last brace option from text; false (and text unchanged) when text ends in no option.
bool PopOption(std::string& text, std::string& tag, std::string& argument);

// Blanks and control characters removed at both ends.
std::string Trim(std::string_view text);

std::string StripOptions(std::string_view text);
std::string LineToListText(std::string_view line, PathStyle style = PathStyle::Posix);
std::string ListTextToLine(std::string_view text, PathStyle style = PathStyle::Posix);
std::string NeutralizeBraces(std::string_view text);
std::string ShortenForStatus(std::string_view text, int width);

// Whether some snapshot row's name-and-folder tail (from its 15th character on) is the line's head.
bool IsInSnapshotRows(std::string_view line, const std::vector<std::string>& rows);

} // namespace swivelton
