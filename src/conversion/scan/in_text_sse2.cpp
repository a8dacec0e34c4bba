#include "in_text.h"

#if defined(__SSE2__) && defined(__GNUC__)
#include "in_text_lanes.h"

#include <emmintrin.h>

namespace onecid {
namespace {

// Two blocks of 64 bytes, one in each 64-bit lane of an SSE2 register, the first in the lowest.
struct Sse2Lanes {
    using Vec = __m128i;
    static constexpr std::size_t kLanes = 2;

    static Vec Zero() { return _mm_setzero_si128(); }
    static Vec And(Vec a, Vec b) { return _mm_and_si128(a, b); }
    static Vec Or(Vec a, Vec b) { return _mm_or_si128(a, b); }
    static Vec AndNot(Vec a, Vec b) { return _mm_andnot_si128(a, b); }
    template <int K> static Vec ShiftLeft(Vec x) { return _mm_slli_epi64(x, K); }
    template <int K> static Vec Back(Vec x, Vec before)
    {
        return _mm_or_si128(_mm_slli_epi64(x, K), _mm_srli_epi64(before, 64 - K));
    }
    // The low lane of x moved up, the high lane of the two blocks before below it.
    static Vec Before(Vec x, Vec &carried)
    {
        const __m128i before
            = _mm_castpd_si128(_mm_shuffle_pd(_mm_castsi128_pd(carried), _mm_castsi128_pd(x), 1));
        carried = x;
        return before;
    }

    // The 16-bit masks of each 16 bytes, in a buffer that the vector loads whole.
    struct Buffer {
        alignas(16) std::uint16_t hex[8];
        alignas(16) std::uint16_t dash[8];
    };
    static void Classify(const char *p, Buffer &buffer)
    {
#pragma GCC unroll 8
        for (int i = 0; i < 8; ++i) {
            const __m128i x = detail::Load(p + 16 * i);
            buffer.hex[i] = static_cast<std::uint16_t>(_mm_movemask_epi8(detail::HexLanes(x)));
            buffer.dash[i] = static_cast<std::uint16_t>(
                _mm_movemask_epi8(_mm_cmpeq_epi8(x, _mm_set1_epi8('-'))));
        }
    }
    static Vec Digits(const Buffer &buffer)
    {
        return _mm_load_si128(reinterpret_cast<const __m128i *>(buffer.hex));
    }
    static Vec Dashes(const Buffer &buffer)
    {
        return _mm_load_si128(reinterpret_cast<const __m128i *>(buffer.dash));
    }
    static void Store(std::uint64_t *marks, Vec x)
    {
        _mm_store_si128(reinterpret_cast<__m128i *>(marks), x);
    }
};

} // namespace

HexRunFinder Sse2HexRunFinder()
{
    return FindCandidatesInLanes<Sse2Lanes>;
}

} // namespace onecid

#else

onecid::HexRunFinder onecid::Sse2HexRunFinder()
{
    return nullptr;
}

#endif
