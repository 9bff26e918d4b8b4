#pragma once

#include <cstddef>
#include <string_view>

namespace swivelton {

// How the system writes paths: where a path's name starts is after the last '/' (POSIX), or after the last '\' or
// ':' (Windows). The platform says which one applies.
enum class PathStyle { Posix, Windows };

// The index at which the path's name starts; 0 when it has no folder part.
std::size_t pathNameStart(std::string_view path, PathStyle style);

} // namespace swivelton
