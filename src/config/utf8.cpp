/*
 * Steps through UTF-8 text character by character without changing or copying it. charLength
 * decides how long each step is, and the counting, offset and cutting functions build on it, so
 * they agree on where characters begin. Malformed bytes are stepped over singly, which brings
 * every loop to the end of the text; isValid rejects them instead.
 */
#include "config/utf8.h"

namespace swivelton::utf8 {

namespace {
bool isContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}
} // namespace

// pos must be below text.size(). Continuation bytes, C0, C1 and F5 to FF can't lead a sequence and
// keep length 1.
std::size_t charLength(std::string_view text, std::size_t pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    std::size_t length = 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4;
    // A sequence cut off by the end falls apart into single bytes: E2 82 alone counts as two
    // characters.
    if (pos + length > text.size())
        return 1;
    for (std::size_t i = 1; i < length; ++i) {
        if (!isContinuation(static_cast<unsigned char>(text[pos + i])))
            return 1;
    }
    return length;
}

std::size_t charCount(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size(); pos += charLength(text, pos))
        ++count;
    return count;
}

std::size_t byteOffset(std::string_view text, std::size_t charIndex) {
    std::size_t pos = 0;
    for (std::size_t i = 0; i < charIndex && pos < text.size(); ++i)
        pos += charLength(text, pos);
    return pos;
}

bool isValid(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        const auto lead = static_cast<unsigned char>(text[pos]);
        const std::size_t length = charLength(text, pos);
        if (length == 1 && lead >= 0x80)
            return false;
        // The second byte's range rules out what the lead byte alone cannot.
        if (length > 1) {
            const auto second = static_cast<unsigned char>(text[pos + 1]);
            if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) || (lead == 0xF0 && second < 0x90) ||
                (lead == 0xF4 && second > 0x8F))
                return false;
        }
        pos += length;
    }
    return true;
}

std::string_view leftChars(std::string_view text, std::size_t n) {
    return text.substr(0, byteOffset(text, n));
}

// The comparison keeps count - n from wrapping below zero; with 5 characters and n = 2, the first
// 3 are skipped.
std::string_view rightChars(std::string_view text, std::size_t n) {
    const std::size_t count = charCount(text);
    return n >= count ? text : text.substr(byteOffset(text, count - n));
}

} // namespace swivelton::utf8
