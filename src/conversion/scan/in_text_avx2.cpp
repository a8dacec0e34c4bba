// Built with AVX2, BMI1 and POPCNT enabled and called only after a CPU check, so nothing here may
// be shared with the other files: no inline functions from our headers (the linker could pick
// this copy), only what in_text_lanes.h and hex_avx2.h hold in an unnamed namespace and this
// file's own lanes. The test avx_symbols checks that the object defines only the entry point.
#include "hex_run.h"

#if defined(__AVX2__)
#include "hex_avx2.h"
#include "in_text_lanes.h"

#include <immintrin.h>

namespace onecid {
namespace {

// Four blocks of 64 bytes, one in each 64-bit lane, the first in the lowest.
struct Avx2Lanes {
    using Vec = __m256i;
    static constexpr std::size_t kLanes = 4;
    static constexpr bool kPassesQuietSteps = false;

    static Vec Zero() { return _mm256_setzero_si256(); }
    static Vec And(Vec a, Vec b) { return _mm256_and_si256(a, b); }
    static Vec Or(Vec a, Vec b) { return _mm256_or_si256(a, b); }
    static Vec AndNot(Vec a, Vec b) { return _mm256_andnot_si256(a, b); }
    template <int K> static Vec ShiftLeft(Vec x) { return _mm256_slli_epi64(x, K); }
    template <int K> static Vec Back(Vec x, Vec before)
    {
        return _mm256_or_si256(_mm256_slli_epi64(x, K), _mm256_srli_epi64(before, 64 - K));
    }
    // The lanes rotated up by one, the lowest from the rotation of the four blocks before
    // (whose lowest lane holds their last block), kept in carried.
    static Vec Before(Vec x, Vec &carried)
    {
        const __m256i rotated = _mm256_permute4x64_epi64(x, _MM_SHUFFLE(2, 1, 0, 3));
        const __m256i before = _mm256_blend_epi32(rotated, carried, 0x03);
        carried = rotated;
        return before;
    }

    // The 32-bit masks of each 32 bytes, in a buffer that the vector loads whole.
    struct Buffer {
        alignas(32) std::uint32_t hex[8];
        alignas(32) std::uint32_t dash[8];
    };
    static void Classify(const char *p, Buffer &buffer)
    {
#pragma GCC unroll 8
        for (int i = 0; i < 8; ++i) {
            const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p + 32 * i));
            buffer.hex[i] = HexBits(x);
            buffer.dash[i] = static_cast<std::uint32_t>(
                _mm256_movemask_epi8(_mm256_cmpeq_epi8(x, _mm256_set1_epi8('-'))));
        }
    }
    static Vec Digits(const Buffer &buffer)
    {
        return _mm256_load_si256(reinterpret_cast<const __m256i *>(buffer.hex));
    }
    static Vec Dashes(const Buffer &buffer)
    {
        return _mm256_load_si256(reinterpret_cast<const __m256i *>(buffer.dash));
    }
    static void Store(std::uint64_t *marks, Vec x)
    {
        _mm256_store_si256(reinterpret_cast<__m256i *>(marks), x);
    }
};

} // namespace

HexRunFinder Avx2HexRunFinder()
{
    return FindCandidatesInLanes<Avx2Lanes>;
}

} // namespace onecid

#else

onecid::HexRunFinder onecid::Avx2HexRunFinder()
{
    return nullptr;
}

#endif
