// The byte classes on AVX2 (hexadecimal digit, dash, LF), for the files built with AVX2 only
// (the finder and the plain-run loops): internal linkage, so no copy of it stands in for code of
// the other files.
#pragma once

#include <immintrin.h>

namespace onecid {
namespace {

// Classes by nibble: a byte is of a class when the entries of both its nibbles have its bit.
// Digits and letters A-F/a-f are two classes, as their high nibbles differ; they are the top two
// bits, so that one saturating add puts either into the sign bit (HexBits).
inline constexpr char kDash = 2, kLf = 4, kLetter = 0x40, kDigit = static_cast<char>(0x80),
                      kHex = static_cast<char>(kDigit | kLetter);

inline __m256i Classes(__m256i x)
{
    const __m256i high = _mm256_setr_epi8(kLf, 0, kDash, kDigit, kLetter, 0, kLetter, 0, 0, 0, 0, 0,
        0, 0, 0, 0, kLf, 0, kDash, kDigit, kLetter, 0, kLetter, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    constexpr char d = kDigit, dl = kDigit | kLetter;
    const __m256i low
        = _mm256_setr_epi8(d, dl, dl, dl, dl, dl, dl, d, d, d, kLf, 0, 0, kDash, 0, 0, //
            d, dl, dl, dl, dl, dl, dl, d, d, d, kLf, 0, 0, kDash, 0, 0);
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    const __m256i hi = _mm256_and_si256(_mm256_srli_epi16(x, 4), nibble);
    const __m256i lo = _mm256_and_si256(x, nibble);
    return _mm256_and_si256(_mm256_shuffle_epi8(high, hi), _mm256_shuffle_epi8(low, lo));
}

// 0xFF in the lanes of x whose class is none of those in expected (kHex: no hexadecimal digit).
inline __m256i Wrong(__m256i x, __m256i expected)
{
    return _mm256_cmpeq_epi8(_mm256_and_si256(Classes(x), expected), _mm256_setzero_si256());
}

// Bit i set when byte i of x is a hexadecimal digit.
inline unsigned HexBits(__m256i x)
{
    return static_cast<unsigned>(
        _mm256_movemask_epi8(_mm256_adds_epu8(Classes(x), _mm256_set1_epi8(kLetter))));
}

} // namespace
} // namespace onecid
