// Character classes of ASCII text: what the shapes, the scanner and the fast path test bytes by.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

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
// The Unicode space separators beyond ASCII (category Zs) in UTF-8: U+00A0, U+1680, U+2000 to
// U+200A, U+202F, U+205F and U+3000. A text copied from a web page or a document brings them.
inline bool IsWideBlank(unsigned char a, unsigned char b, unsigned char c)
{
    return (a == 0xE2 && b == 0x80 && ((c >= 0x80 && c <= 0x8A) || c == 0xAF))
        || (a == 0xE2 && b == 0x81 && c == 0x9F) || (a == 0xE1 && b == 0x9A && c == 0x80)
        || (a == 0xE3 && b == 0x80 && c == 0x80);
}
} // namespace detail

/// Bytes of the blank (space, tab or a Unicode space separator) that starts s; 0 for none.
inline std::size_t LeadingBlankSize(std::string_view s)
{
    if (s.empty())
        return 0;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    if (byte(0) < 0x80)
        return IsBlank(s[0]) ? 1 : 0;
    if (s.size() >= 2 && byte(0) == 0xC2 && byte(1) == 0xA0)
        return 2;
    return s.size() >= 3 && detail::IsWideBlank(byte(0), byte(1), byte(2)) ? 3 : 0;
}

/// Bytes of the blank that ends s; 0 for none. (A lead byte starts each of them, so no other
/// character ends in their bytes.)
inline std::size_t TrailingBlankSize(std::string_view s)
{
    if (s.empty())
        return 0;
    const std::size_t n = s.size();
    const auto byte = [&](std::size_t back) { return static_cast<unsigned char>(s[n - back]); };
    if (byte(1) < 0x80)
        return IsBlank(s.back()) ? 1 : 0;
    if (n >= 2 && byte(2) == 0xC2 && byte(1) == 0xA0)
        return 2;
    return n >= 3 && detail::IsWideBlank(byte(3), byte(2), byte(1)) ? 3 : 0;
}

/// s without the blanks around it.
inline std::string_view TrimBlanks(std::string_view s)
{
    while (const std::size_t n = LeadingBlankSize(s))
        s.remove_prefix(n);
    while (const std::size_t n = TrailingBlankSize(s))
        s.remove_suffix(n);
    return s;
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
