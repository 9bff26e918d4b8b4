/*
 * Finds where a path's last component begins; after a trailing separator that is the path's
 * length.
 */
#include "config/path_style.h"

namespace swivelton {

std::size_t pathNameStart(std::string_view path, PathStyle style) {
    const std::string_view separators = style == PathStyle::Posix ? std::string_view("/") : std::string_view("\\:");
    const std::size_t last = path.find_last_of(separators);
    return last == std::string_view::npos ? 0 : last + 1;
}

} // namespace swivelton
