// Word characters of any script, from the generated table, at UTF-8 positions.
#include "word_char.h"

#include "onecid/conversion.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string_view>

namespace onecid {
namespace {

// Both ends belong to the range.
struct Range {
    std::uint32_t first;
    std::uint32_t last;
};

// Word characters above U+007F, sorted.
constexpr Range kRanges[] = {
#include "word_char_ranges.inc"
};

// The code point of one well-formed sequence; length must be 1 to 4, as it indexes kLeadBits. E2
// 82 AC gives 2, then 0x82, then 0x20AC.
char32_t Decode(const char *p, std::size_t length)
{
    const auto byte
        = [p](std::size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(p[i])); };
    constexpr char32_t kLeadBits[] = { 0, 0x7F, 0x1F, 0x0F, 0x07 };
    char32_t c = byte(0) & kLeadBits[length];
    for (std::size_t i = 1; i < length; ++i)
        c = c << 6 | (byte(i) & 0x3F);
    return c;
}

} // namespace

bool IsWordCodePoint(char32_t c)
{
    if (c < 0x80)
        return IsWordChar(static_cast<char>(c));
    // Finds the first range that starts after c, so only the one before it can hold c. If there is
    // none before it, c lies below the whole table.
    const Range *const after = std::upper_bound(std::begin(kRanges), std::end(kRanges), c,
        [](char32_t value, const Range &range) { return value < range.first; });
    return after != std::begin(kRanges) && c <= after[-1].last;
}

bool NoWordCharBefore(const char *lo, const char *at)
{
    if (at == lo)
        return true;
    if (static_cast<unsigned char>(at[-1]) < 0x80)
        return !IsWordChar(at[-1]);
    // Back over continuation bytes to the lead byte; the sequence must end exactly at at.
    for (std::size_t length = 1; length <= 4 && at - lo >= static_cast<std::ptrdiff_t>(length);
         ++length) {
        // The loop condition keeps lead from going below lo.
        const char *const lead = at - length;
        if ((static_cast<unsigned char>(*lead) & 0xC0) == 0x80)
            continue;
        // A lead byte that wants more or fewer bytes than stand before at leaves at[-1] outside
        // any well-formed sequence, so it counts as no word character.
        if (onecid::Utf8SequenceLength({ lead, length }) != length)
            return true;
        return !IsWordCodePoint(Decode(lead, length));
    }
    // Only continuation bytes were found, back to lo or four bytes deep, so no sequence ends here.
    return true;
}

bool NoWordCharAt(const char *at, const char *end)
{
    if (at == end)
        return true;
    if (static_cast<unsigned char>(*at) < 0x80)
        return !IsWordChar(*at);
    // Zero for a malformed or cut-off sequence; that must be tested before Decode, which needs a
    // real length.
    const std::size_t length
        = onecid::Utf8SequenceLength({ at, static_cast<std::size_t>(end - at) });
    return length == 0 || !IsWordCodePoint(Decode(at, length));
}

} // namespace onecid
