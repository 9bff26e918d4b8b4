#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace swivelton {

// Splits an argument text into words the way a POSIX shell does, but expands nothing: blanks, tabs and newlines
// separate words; single quotes keep everything up to the next one; within double quotes a backslash escapes only
// $ ` " \ and a newline; outside quotes it escapes any character; a backslash before a newline joins the lines.
// Every other character ($, `, ~, *, ;, |, #, ...) is plain text. Nothing when a quote is left open.
std::optional<std::vector<std::string>> splitArgumentWords(std::string_view text);

} // namespace swivelton
