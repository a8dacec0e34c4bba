#pragma once

#include <cstddef>

namespace onecid::cli {

/// True for a word character: a letter, mark or decimal digit of any script, or connector
/// punctuation such as "_".
bool IsWordCodePoint(char32_t c);

/// True when the UTF-8 character that ends just before at is no word character; lo is where the
/// text starts (nothing before it counts as a character). A byte of no well-formed sequence is a
/// character of its own and no word character.
bool NoWordCharBefore(const char *lo, const char *at);

/// True when the UTF-8 character that starts at at (before end) is no word character, or at == end.
bool NoWordCharAt(const char *at, const char *end);

} // namespace onecid::cli
