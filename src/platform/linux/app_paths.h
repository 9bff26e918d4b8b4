#pragma once

#include <string>

namespace swivelton {

// Real path of the running executable.
std::string ExecutablePath();

// The folder part of a path, ending in '/'.
std::string FolderOf(const std::string& path);

// Where the program's data (help, release notes, ConfigurationFiles/) lives: <prefix>/share/swivelton/ when
// installed, else beside the executable (build tree, portable copy). Ends in '/'.
std::string DataFolder(const std::string& exeFolder);

} // namespace swivelton
