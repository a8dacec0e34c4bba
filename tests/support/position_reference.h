// The two cuts by position, written with the layout's literal offsets, to check the library's
// conversion (which derives its offsets from the layout table) against.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace onecid::test {

/// Bytes of the character at text[at]: a well-formed UTF-8 sequence (no overlong form, no
/// surrogate, nothing above U+10FFFF), or 1 for any byte that does not start one.
inline std::size_t CharacterSize(std::string_view text, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    std::size_t size;
    std::uint32_t code, least;
    if (byte(0) < 0x80)
        return 1;
    if (byte(0) >= 0xC0 && byte(0) < 0xE0) {
        size = 2, code = byte(0) & 0x1Fu, least = 0x80;
    } else if (byte(0) >= 0xE0 && byte(0) < 0xF0) {
        size = 3, code = byte(0) & 0x0Fu, least = 0x800;
    } else if (byte(0) >= 0xF0 && byte(0) < 0xF8) {
        size = 4, code = byte(0) & 0x07u, least = 0x10000;
    } else {
        return 1;
    }
    if (text.size() - at < size)
        return 1;
    for (std::size_t i = 1; i < size; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 1;
        code = code << 6 | (byte(i) & 0x3Fu);
    }
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 1;
    return size;
}

/// The first characters of text, at most limit of them.
inline std::vector<std::string_view> Characters(std::string_view text, std::size_t limit)
{
    std::vector<std::string_view> characters;
    for (std::size_t at = 0; at < text.size() && characters.size() < limit;) {
        const std::size_t size = CharacterSize(text, at);
        characters.push_back(text.substr(at, size));
        at += size;
    }
    return characters;
}

/// The count characters from the one at from (counted from 0), as many of them as there are.
inline std::string Cut(
    const std::vector<std::string_view> &characters, std::size_t from, std::size_t count)
{
    std::string piece;
    for (std::size_t i = from; i < from + count && i < characters.size(); ++i)
        piece += characters[i];
    return piece;
}

/// "a8370030-4881-94cd-11d9-f4f79f2cc0e1" to "11d9f4f79f2cc0e194cd4881a8370030", for any text.
inline std::string GuidToInternalByPosition(std::string_view guid)
{
    const std::vector<std::string_view> c = Characters(guid, 36);
    return Cut(c, 19, 4) + Cut(c, 24, 12) + Cut(c, 14, 4) + Cut(c, 9, 4) + Cut(c, 0, 8);
}

/// "11d9f4f79f2cc0e194cd4881a8370030" to "a8370030-4881-94cd-11d9-f4f79f2cc0e1", for any text.
inline std::string InternalToGuidByPosition(std::string_view internal)
{
    const std::vector<std::string_view> c = Characters(internal, 32);
    return Cut(c, 24, 8) + "-" + Cut(c, 20, 4) + "-" + Cut(c, 16, 4) + "-" + Cut(c, 0, 4) + "-"
        + Cut(c, 4, 12);
}

} // namespace onecid::test
