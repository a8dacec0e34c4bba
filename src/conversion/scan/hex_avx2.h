// The hexadecimal digit class on AVX2, for the files built with AVX2 only (the finder and the
// plain-run loops): internal linkage, so no copy of it stands in for code of the other files.
#pragma once

#include <immintrin.h>

namespace onecid {
namespace {

// 0xFF in the lanes of x that hold a hexadecimal digit: the SSE2 test of predicates.h on 32
// lanes. Adding a bias moves each accepted range of a digit to the bottom of the signed byte
// range, so one signed compare tests it.
inline __m256i HexLanes32(__m256i x)
{
    const __m256i digit
        = _mm256_cmpgt_epi8(_mm256_set1_epi8(-118), _mm256_add_epi8(x, _mm256_set1_epi8(0x50)));
    const __m256i lower = _mm256_or_si256(x, _mm256_set1_epi8(0x20));
    const __m256i letter
        = _mm256_cmpgt_epi8(_mm256_set1_epi8(-122), _mm256_add_epi8(lower, _mm256_set1_epi8(0x1F)));
    return _mm256_or_si256(digit, letter);
}

} // namespace
} // namespace onecid
