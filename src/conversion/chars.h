// Character classes of ASCII text: what the shapes, the scanner and the fast path test bytes by.
#pragma once

#include <array>
#include <cstddef>

namespace onecid {

namespace detail {
constexpr std::array<unsigned char, 256> MakeClassTable()
{
    std::array<unsigned char, 256> table {};
    for (int c = '0'; c <= '9'; ++c)
        table[c] = 3;
    for (int c = 'a'; c <= 'f'; ++c)
        table[c] = table[c - 'a' + 'A'] = 3;
    for (int c = 'g'; c <= 'z'; ++c)
        table[c] = table[c - 'a' + 'A'] = 2;
    table['_'] = 2;
    return table;
}
// Bit 0: hexadecimal digit; bit 1: ASCII letter, digit or underscore.
inline constexpr std::array<unsigned char, 256> kClass = MakeClassTable();
// Bit 0 as bools, which a loop tests straight from memory.
inline constexpr std::array<bool, 256> kHexDigit = [] {
    std::array<bool, 256> table {};
    for (std::size_t c = 0; c < table.size(); ++c)
        table[c] = (kClass[c] & 1) != 0;
    return table;
}();
} // namespace detail

/// The one byte test of a hexadecimal digit; the vector tests (predicates.h for SSE2, hex_avx2.h,
/// the AVX-512 finder) compute the same set. A table, not compares: loops over digits then take
/// one branch a byte, which predicts well.
constexpr bool IsHexDigit(char c)
{
    return detail::kHexDigit[static_cast<unsigned char>(c)];
}
/// The value of a hexadecimal digit (a character that IsHexDigit accepts).
inline unsigned HexValue(char c)
{
    return c <= '9' ? static_cast<unsigned>(c - '0') : static_cast<unsigned>((c | 0x20) - 'a' + 10);
}
/// An ASCII word character: letter, digit or underscore.
inline bool IsWordChar(char c)
{
    return detail::kClass[static_cast<unsigned char>(c)] & 2;
}
inline bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

namespace detail {
// True for n hexadecimal digits at p.
inline bool AllHex(const char *p, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        if (!IsHexDigit(p[i]))
            return false;
    return true;
}
} // namespace detail

} // namespace onecid
