#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Reading the small text files and links of /proc.
namespace swivelton {

// The link's target, of any length, without the " (deleted)" the kernel appends for a file that has been removed
// (a file whose own name ends so keeps it).
std::optional<std::string> readLinkAt(int dirFd, const char* name);

// The path of the process's executable (procDirFd: its /proc/<pid> directory), also when it is too long for the
// kernel to render the "exe" link.
std::optional<std::string> readExecutablePath(int procDirFd);

// At most the first 8 KiB of the file.
std::optional<std::string> readSmallFileAt(int dirFd, const char* name);
// The whole file, read to its end: a file of /proc may give a page a read.
std::optional<std::string> readFileToEndAt(int dirFd, const char* name);

// The first maxParts NUL-terminated strings of text (a command line).
std::vector<std::string_view> splitNulSeparated(std::string_view text, std::size_t maxParts);

} // namespace swivelton
