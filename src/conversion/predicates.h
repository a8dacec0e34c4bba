// The tests that bytes hold a bare identifier, with SSE2 where the build has it and a portable
// twin otherwise; the dash positions come from the layout table. HexLanes is the SSE2 test of a
// hexadecimal digit for the whole core; the AVX2 files have theirs in hex_avx2.h, as they are
// built with AVX2 on and must share no inline code with the rest.
#pragma once

#include "chars.h"
#include "onecid/layout.h"

#include <array>
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace onecid {

namespace detail {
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

} // namespace onecid
