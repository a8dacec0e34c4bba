#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <optional>
#include <string_view>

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

constexpr std::size_t kGuidSize = 36;
constexpr std::size_t kInternalSize = 32;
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

/// True for 8-4-4-4-12 hexadecimal digits separated by "-" at p (36 characters).
inline bool IsGuid36(const char *p)
{
#if defined(__SSE2__)
    using namespace detail;
    // Three overlapping loads cover bytes 0-15, 16-31 and 20-35; dashes sit at 8, 13, 18 and 23.
    const __m128i a
        = GuidLanes(Load(p), _mm_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0, 0));
    const __m128i b
        = GuidLanes(Load(p + 16), _mm_setr_epi8(0, 0, -1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 0, 0, 0, 0));
    const __m128i c
        = GuidLanes(Load(p + 20), _mm_setr_epi8(0, 0, 0, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
    return _mm_movemask_epi8(_mm_and_si128(_mm_and_si128(a, b), c)) == 0xFFFF;
#else
    using detail::AllHex;
    return p[8] == '-' && p[13] == '-' && p[18] == '-' && p[23] == '-' && AllHex(p, 8)
        && AllHex(p + 9, 4) && AllHex(p + 14, 4) && AllHex(p + 19, 4) && AllHex(p + 24, 12);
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

/// Writes the 32-character internal form of the 36-character GUID text at guid.
inline void ShuffleToInternal(const char *guid, char *out)
{
    std::memcpy(out, guid + 19, 4);
    std::memcpy(out + 4, guid + 24, 12);
    std::memcpy(out + 16, guid + 14, 4);
    std::memcpy(out + 20, guid + 9, 4);
    std::memcpy(out + 24, guid, 8);
}

/// Writes the 36-character GUID text of the 32-character internal form at internal.
inline void ShuffleToGuid(const char *internal, char *out)
{
    std::memcpy(out, internal + 24, 8);
    out[8] = '-';
    std::memcpy(out + 9, internal + 20, 4);
    out[13] = '-';
    std::memcpy(out + 14, internal + 16, 4);
    out[18] = '-';
    std::memcpy(out + 19, internal, 4);
    out[23] = '-';
    std::memcpy(out + 24, internal + 4, 12);
}

void ApplyCase(char *begin, char *end, LetterCase letterCase);

/// Recognises a whole input in one of the accepted shapes; blanks around it are ignored.
std::optional<Identifier> RecogniseShape(std::string_view input);

/// Writes id in the given form and letter case; returns the number of characters written.
std::size_t WriteIdentifier(Identifier id, OutputForm form, LetterCase letterCase, char *out);

/// Writes the labelled description of id (both forms, literals, version, variant, time, node).
std::size_t WriteInfo(Identifier id, LetterCase letterCase, char *out);

} // namespace onecid::cli
