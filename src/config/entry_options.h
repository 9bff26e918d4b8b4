#pragma once

#include <string>
#include <string_view>

namespace swivelton {

// The tags of the brace options that follow the head of an entry line, as configuration files spell them. Tags count
// only as written: {Min} is no {min}.
namespace OptionTag {
inline constexpr std::string_view Arguments = "arg";
inline constexpr std::string_view Directory = "dir";
// The process whose running stops a Run line's start.
inline constexpr std::string_view NotIfRunning = "nop";
inline constexpr std::string_view Comment = "rem";
inline constexpr std::string_view Minimized = "min";
inline constexpr std::string_view Maximized = "max";
inline constexpr std::string_view Harsh = "harsh";
inline constexpr std::string_view Polite = "polite";
inline constexpr std::string_view Learn = "learn";
// Off writes down how to start the closed program again, and the next On starts it.
inline constexpr std::string_view Restore = "restore";
// Off pauses the matching processes and their descendants instead of ending them; On lets them go on.
inline constexpr std::string_view Freeze = "freeze";
} // namespace OptionTag

// An option as a line carries it after its head: " {tag}", or " {tag argument}" when there is an argument.
inline std::string optionText(std::string_view tag, std::string_view argument = {}) {
    std::string text = " {";
    text += tag;
    if (!argument.empty()) {
        text += ' ';
        text += argument;
    }
    text += '}';
    return text;
}

} // namespace swivelton
