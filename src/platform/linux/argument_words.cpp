/*
 * Turns an argument text into words in a single pass. Each branch consumes a separator, an escape,
 * a quoted stretch or a plain character, and what it yields goes to the same pending word, which
 * ends only at an unquoted separator or at the end of the text.
 */
#include "platform/linux/argument_words.h"

namespace swivelton {

namespace {

bool isSeparator(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}

bool escapableInDoubleQuotes(char c) {
    return c == '$' || c == '`' || c == '"' || c == '\\' || c == '\n';
}

} // namespace

std::optional<std::vector<std::string>> splitArgumentWords(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    // A quoted empty text ('' or "") is a word too.
    bool inWord = false;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (isSeparator(c)) {
            if (inWord)
                words.push_back(std::move(word));
            // A moved-from string has no guaranteed content, so it is emptied before the next
            // word.
            word.clear();
            inWord = false;
            ++i;
        } else if (c == '\\') {
            if (i + 1 == text.size()) {
                // Nothing left to escape: the backslash stands for itself.
                word += c;
                inWord = true;
                ++i;
            } else {
                // A joined line adds nothing and starts no word: a, backslash, newline, b gives
                // ab, while the pair alone gives no word.
                if (text[i + 1] != '\n') {
                    word += text[i + 1];
                    inWord = true;
                }
                i += 2;
            }
        } else if (c == '\'') {
            const std::size_t close = text.find('\'', i + 1);
            if (close == std::string_view::npos)
                return std::nullopt;
            // Appended to the pending word, not pushed: a'b c'd is the single word ab cd.
            word.append(text.substr(i + 1, close - i - 1));
            inWord = true;
            i = close + 1;
        } else if (c == '"') {
            std::size_t j = i + 1;
            for (;;) {
                if (j >= text.size())
                    return std::nullopt;
                if (text[j] == '"')
                    break;
                // Before other characters the backslash is kept, so "a\qb" gives a\qb. As the last
                // character it is kept too, and the next round finds the quote still open and
                // returns nothing.
                if (text[j] == '\\' && j + 1 < text.size() && escapableInDoubleQuotes(text[j + 1])) {
                    if (text[j + 1] != '\n')
                        word += text[j + 1];
                    j += 2;
                } else {
                    word += text[j];
                    ++j;
                }
            }
            inWord = true;
            i = j + 1;
        } else {
            word += c;
            inWord = true;
            ++i;
        }
    }
    if (inWord)
        words.push_back(std::move(word));
    return words;
}

} // namespace swivelton
