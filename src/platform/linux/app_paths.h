#pragma once

#include <string>

namespace swivelton {

// Real path of the running executable.
std::string ownExecutablePath();

// The folder part of a path, ending in '/'.
std::string folderOf(const std::string& path);

// The data folder of an installed program, relative to the folder its executable is installed in (from the
// install layout the program was built for, "../share/swivelton/" by default).
std::string installedDataFromExecutable();

// Where the program's data (help/, ReleaseNotes.txt, ConfigurationFiles/) lives: the installed data folder
// when the executable sits in an installed layout, else the executable's own folder (build tree, portable
// copy). Ends in '/'. Every reader of the data goes through this one rule.
std::string dataFolderFor(const std::string& exeFolder,
                          const std::string& installedFromExecutable = installedDataFromExecutable());

} // namespace swivelton
