#pragma once

#include "chars.h"

#include <cstddef>

namespace onecid {

/// True for a word character: a letter, mark or decimal digit of any script, or connector
/// punctuation such as "_".
bool IsWordCodePoint(char32_t c);

/// True when the UTF-8 character that ends just before at is no word character; lo is where the
/// text starts (nothing before it counts as a character). A byte of no well-formed sequence is a
/// character of its own and no word character.
bool NoWordCharBefore(const char *lo, const char *at);

/// True when the UTF-8 character that starts at at (before end) is no word character, or at == end.
bool NoWordCharAt(const char *at, const char *end);

/// NoWordCharBefore and NoWordCharAt with ASCII decided inline.
inline bool NoWordBefore(const char *lo, const char *at)
{
    if (at != lo && static_cast<unsigned char>(at[-1]) < 0x80)
        return !IsWordChar(at[-1]);
    return NoWordCharBefore(lo, at);
}
inline bool NoWordAt(const char *at, const char *end)
{
    if (at != end && static_cast<unsigned char>(*at) < 0x80)
        return !IsWordChar(*at);
    return NoWordCharAt(at, end);
}

} // namespace onecid
