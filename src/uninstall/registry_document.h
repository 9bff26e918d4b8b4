#pragma once

#include "uninstall/result.h"

#include <string>
#include <string_view>
#include <vector>

namespace swivelton::uninstall {

// The registry store as REGEDIT4 text: a "REGEDIT4" line, then key sections ("[HKEY_LOCAL_MACHINE\Software\X]")
// holding string ("Name"="text with \\ and \" escaped") and DWORD ("Name"=dword:0000001f) values; blank lines and
// ";" comments anywhere; LF or CRLF line ends; a UTF-8 byte order mark. Every line that is not removed is written back
// byte for byte. Key paths and value names compare without ASCII case, as registry names do.
class RegistryDocument {
public:
    // An error naming the first line that does not belong in such a store.
    static Result<RegistryDocument> parse(std::string_view text);

    // Each returns whether anything was removed.
    bool removeValue(std::string_view keyPath, std::string_view valueName);
    // The key with all its values and subkeys; a section's comments and blank lines go with it.
    bool removeKeyTree(std::string_view keyPath);

    std::string text() const;

private:
    struct Line {
        std::string raw;       // as read, line end included
        std::string key;       // of the section the line is in; empty before the first section
        std::string valueName; // set for value lines only
        bool isValue = false;
    };
    std::vector<Line> m_lines;
};

} // namespace swivelton::uninstall
