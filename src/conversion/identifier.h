#pragma once

#include "onecid/layout.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

/// Recognising and writing the identifier shapes that `onecid` reads and writes.
namespace onecid::cli {

enum class Form { Guid, Internal };

/// How a recognised identifier is written.
enum class OutputForm { Other, Guid, Internal, MsSql, Pg };

enum class LetterCase { AsTyped, Upper, Lower };

/// An identifier found in the input: its form and its bare text (36 or 32 characters).
struct Identifier {
    Form form;
    std::string_view text;
};

constexpr std::size_t kGuidSize = layout::kGuidSize;
constexpr std::size_t kInternalSize = layout::kInternalSize;
/// Enough room for any identifier written by WriteIdentifier.
constexpr std::size_t kMaxIdentifierSize = 36;
/// Enough room for any line written by WriteInfo.
constexpr std::size_t kMaxInfoSize = 320;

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
} // namespace detail

inline bool IsHexDigit(char c)
{
    return detail::kClass[static_cast<unsigned char>(c)] & 1;
}
/// The value of a hexadecimal digit (a character that IsHexDigit accepts).
inline unsigned HexValue(char c)
{
    return c <= '9' ? static_cast<unsigned>(c - '0') : static_cast<unsigned>((c | 0x20) - 'a' + 10);
}
inline bool IsWordChar(char c)
{
    return detail::kClass[static_cast<unsigned char>(c)] & 2;
}
inline bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

namespace detail {
inline bool AllHex(const char *p, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        if (!IsHexDigit(p[i]))
            return false;
    return true;
}

#if defined(__SSE2__)
inline __m128i Load(const char *p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
}

// 0xFF in lanes holding a hexadecimal digit. Adding a bias moves each accepted range to the
// bottom of the signed byte range, so one signed compare tests it.
inline __m128i HexLanes(__m128i x)
{
    const __m128i digit = _mm_cmplt_epi8(_mm_add_epi8(x, _mm_set1_epi8(0x50)), _mm_set1_epi8(-118));
    const __m128i lower = _mm_or_si128(x, _mm_set1_epi8(0x20));
    const __m128i letter
        = _mm_cmplt_epi8(_mm_add_epi8(lower, _mm_set1_epi8(0x1F)), _mm_set1_epi8(-122));
    return _mm_or_si128(digit, letter);
}

// 0xFF in lanes that hold "-" where dashes has 0xFF, and a hexadecimal digit elsewhere.
inline __m128i GuidLanes(__m128i x, __m128i dashes)
{
    const __m128i dash = _mm_cmpeq_epi8(x, _mm_set1_epi8('-'));
    return _mm_or_si128(_mm_andnot_si128(dashes, HexLanes(x)), _mm_and_si128(dashes, dash));
}
#endif
} // namespace detail

/// True for exactly 32 hexadecimal digits at p.
inline bool IsHex32(const char *p)
{
#if defined(__SSE2__)
    using namespace detail;
    return _mm_movemask_epi8(_mm_and_si128(HexLanes(Load(p)), HexLanes(Load(p + 16)))) == 0xFFFF;
#else
    return detail::AllHex(p, 32);
#endif
}

namespace detail {
// 0xFF at the dashes of a GUID text among the 16 bytes from offset.
constexpr std::array<char, 16> DashMask(std::size_t offset)
{
    std::array<char, 16> mask {};
    for (std::size_t number = 2; number <= 5; ++number) {
        const std::size_t dash = layout::DashBefore(number);
        if (dash >= offset && dash < offset + 16)
            mask[dash - offset] = -1;
    }
    return mask;
}
} // namespace detail

/// True for 8-4-4-4-12 hexadecimal digits separated by "-" at p (36 characters).
inline bool IsGuid36(const char *p)
{
#if defined(__SSE2__)
    using namespace detail;
    // Three overlapping loads cover bytes 0-15, 16-31 and 20-35.
    alignas(16) static constexpr std::array<char, 16> kDashes[]
        = { DashMask(0), DashMask(16), DashMask(20) };
    const auto dashes = [](int i) {
        return _mm_load_si128(reinterpret_cast<const __m128i *>(kDashes[i].data()));
    };
    const __m128i a = GuidLanes(Load(p), dashes(0));
    const __m128i b = GuidLanes(Load(p + 16), dashes(1));
    const __m128i c = GuidLanes(Load(p + 20), dashes(2));
    return _mm_movemask_epi8(_mm_and_si128(_mm_and_si128(a, b), c)) == 0xFFFF;
#else
    for (std::size_t number = 2; number <= 5; ++number)
        if (p[layout::DashBefore(number)] != '-')
            return false;
    for (const layout::Group &group : layout::kGroups)
        if (!detail::AllHex(p + group.guidOffset, group.size))
            return false;
    return true;
#endif
}

inline bool IsBareGuid(std::string_view s)
{
    return s.size() == kGuidSize && IsGuid36(s.data());
}
inline bool IsBareInternal(std::string_view s)
{
    return s.size() == kInternalSize && IsHex32(s.data());
}

namespace detail {
template <std::size_t... I> void ToInternal(const char *guid, char *out, std::index_sequence<I...>)
{
    using layout::kGroups;
    (std::memcpy(out + kGroups[I].internalOffset, guid + kGroups[I].guidOffset, kGroups[I].size),
        ...);
}
template <std::size_t... I> void ToGuid(const char *internal, char *out, std::index_sequence<I...>)
{
    using layout::kGroups;
    (std::memcpy(
         out + kGroups[I].guidOffset, internal + kGroups[I].internalOffset, kGroups[I].size),
        ...);
    ((I > 0 ? void(out[kGroups[I].guidOffset - 1] = '-') : void()), ...);
}
} // namespace detail

/// Writes the 32-character internal form of the 36-character GUID text at guid.
inline void ShuffleToInternal(const char *guid, char *out)
{
    detail::ToInternal(guid, out, std::make_index_sequence<layout::kGroups.size()>());
}

/// Writes the 36-character GUID text of the 32-character internal form at internal.
inline void ShuffleToGuid(const char *internal, char *out)
{
    detail::ToGuid(internal, out, std::make_index_sequence<layout::kGroups.size()>());
}

void ApplyCase(char *begin, char *end, LetterCase letterCase);

/// Recognises a whole input in one of the accepted shapes; blanks around it are ignored.
std::optional<Identifier> RecogniseShape(std::string_view input);

/// Writes id in the given form and letter case; returns the number of characters written.
std::size_t WriteIdentifier(Identifier id, OutputForm form, LetterCase letterCase, char *out);

/// Writes the labelled description of id (both forms, literals, version, variant, time, node).
std::size_t WriteInfo(Identifier id, LetterCase letterCase, char *out);

} // namespace onecid::cli
