#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Widths and cut points in the program count characters (code points), never bytes, so that columns line up and
// no character is ever split. A byte that does not start a valid UTF-8 sequence counts as one character.
namespace swivelton::utf8 {

// Length in bytes of the character that starts at text[pos] (at least 1).
std::size_t charLength(std::string_view text, std::size_t pos);

std::size_t charCount(std::string_view text);

// Byte offset of the character with the given index; text.size() when the text has fewer characters.
std::size_t byteOffset(std::string_view text, std::size_t charIndex);

// Whether text is well-formed UTF-8: no stray byte, overlong form, surrogate or code point past U+10FFFF.
bool isValid(std::string_view text);

// The first n characters / the last n characters.
std::string_view leftChars(std::string_view text, std::size_t n);
std::string_view rightChars(std::string_view text, std::size_t n);

} // namespace swivelton::utf8
