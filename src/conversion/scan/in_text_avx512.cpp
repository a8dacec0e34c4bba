// Built with AVX-512 (F, BW and VBMI2), BMI1 and POPCNT enabled and called only after a CPU
// check, so nothing here may be shared with the other files: no inline functions from our
// headers (the linker could pick this copy), only what in_text_lanes.h holds in an unnamed
// namespace and this file's own lanes.
#include "hex_run.h"

#if defined(__AVX512BW__) && defined(__AVX512VBMI2__)
#include "in_text_lanes.h"

#include <immintrin.h>

namespace onecid {
namespace {

// Eight blocks of 64 bytes, one in each 64-bit lane, the first in the lowest. A look back is one
// double shift (VBMI2), and a byte class comes straight into a 64-bit mask register.
struct Avx512Lanes {
    using Vec = __m512i;
    static constexpr std::size_t kLanes = 8;
    static constexpr bool kPassesQuietSteps = false;
    // The zero-masked forms with every lane taken, where the plain ones start from an undefined
    // vector, which GCC 12 warns of.
    static constexpr __mmask8 kAll = 0xFF;

    static Vec Zero() { return _mm512_setzero_si512(); }
    static Vec And(Vec a, Vec b) { return _mm512_and_si512(a, b); }
    static Vec Or(Vec a, Vec b) { return _mm512_or_si512(a, b); }
    static Vec AndNot(Vec a, Vec b) { return _mm512_maskz_andnot_epi64(kAll, a, b); }
    template <int K> static Vec ShiftLeft(Vec x) { return _mm512_maskz_slli_epi64(kAll, x, K); }
    template <int K> static Vec Back(Vec x, Vec before) { return _mm512_shldi_epi64(x, before, K); }
    // The lanes moved up by one, the lowest from the highest of the eight blocks before.
    static Vec Before(Vec x, Vec &carried)
    {
        const __m512i before = _mm512_maskz_alignr_epi64(kAll, x, carried, 7);
        carried = x;
        return before;
    }

    struct Buffer {
        alignas(64) std::uint64_t hex[8];
        alignas(64) std::uint64_t dash[8];
    };
    static void Classify(const char *p, Buffer &buffer)
    {
        // A digit or a letter a-f, each as one unsigned compare after a subtraction.
        const __m512i zero = _mm512_set1_epi8('0'), a = _mm512_set1_epi8('a');
        const __m512i ten = _mm512_set1_epi8(10), six = _mm512_set1_epi8(6);
        const __m512i lower = _mm512_set1_epi8(0x20), dash = _mm512_set1_epi8('-');
#pragma GCC unroll 8
        for (int i = 0; i < 8; ++i) {
            const __m512i x = _mm512_loadu_si512(p + 64 * i);
            const __mmask64 digit = _mm512_cmplt_epu8_mask(_mm512_sub_epi8(x, zero), ten);
            const __mmask64 letter
                = _mm512_cmplt_epu8_mask(_mm512_sub_epi8(_mm512_or_si512(x, lower), a), six);
            buffer.hex[i] = _cvtmask64_u64(_kor_mask64(digit, letter));
            buffer.dash[i] = _cvtmask64_u64(_mm512_cmpeq_epi8_mask(x, dash));
        }
    }
    static Vec Digits(const Buffer &buffer)
    {
        return _mm512_load_si512(buffer.hex);
    }
    static Vec Dashes(const Buffer &buffer)
    {
        return _mm512_load_si512(buffer.dash);
    }
    static void Store(std::uint64_t *marks, Vec x)
    {
        _mm512_store_si512(marks, x);
    }
};

} // namespace

HexRunFinder Avx512HexRunFinder()
{
    return FindCandidatesInLanes<Avx512Lanes>;
}

} // namespace onecid

#else

onecid::HexRunFinder onecid::Avx512HexRunFinder()
{
    return nullptr;
}

#endif
