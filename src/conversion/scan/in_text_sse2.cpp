#include "in_text.h"

#if defined(__SSE2__) && defined(__GNUC__)
#include "in_text_scan.h"

#include <emmintrin.h>

namespace onecid {
namespace {

// The hexadecimal digits and dashes among the 16 bytes at p, at bit shift of the masks.
inline void Classify16(const char *p, int shift, Masks &m)
{
    const __m128i x = detail::Load(p);
    const auto bits = [](__m128i lanes) {
        return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(lanes)));
    };
    m.hex |= bits(detail::HexLanes(x)) << shift;
    m.dash |= bits(_mm_cmpeq_epi8(x, _mm_set1_epi8('-'))) << shift;
}

struct Sse2Ops {
    static Masks Classify(const char *p)
    {
        Masks m { 0, 0 };
        for (int i = 0; i < 4; ++i)
            Classify16(p + 16 * i, 16 * i, m);
        return m;
    }
};

} // namespace

HexRunFinder Sse2HexRunFinder()
{
    return FindCandidates<Sse2Ops>;
}

} // namespace onecid

#else

onecid::HexRunFinder onecid::Sse2HexRunFinder()
{
    return nullptr;
}

#endif
