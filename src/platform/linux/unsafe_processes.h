#pragma once

#include "process/process_backend.h"

#include <string_view>

namespace swivelton {

// Whether ending the process could end the desktop session or the machine: pid 1, or an executable whose file
// name is exactly that of a program a Linux session ends with (case counts; a folder such as /home/marco/ does not
// make its programs unsafe). Every instance of our own executable is unsafe as well.
bool isUnsafeProcess(const RunningProcess& process, std::string_view ownExecutable);

} // namespace swivelton
