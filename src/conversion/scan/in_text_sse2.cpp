#include "in_text.h"

#if defined(__SSE2__) && defined(__GNUC__)
#include "in_text_scan.h"

#include <emmintrin.h>

namespace onecid::cli {
namespace {

// 16 bits: the bytes at p that are a hexadecimal digit or "-".
inline std::uint64_t Mask16(const char *p)
{
    const __m128i x = detail::Load(p);
    const __m128i dash = _mm_cmpeq_epi8(x, _mm_set1_epi8('-'));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(detail::HexLanes(x), dash)));
}

// 16 bits, set at least for the bytes at p that are a hexadecimal digit or "-": those whose
// value with bit 5 set lies from "-" to "f".
inline std::uint64_t Rough16(const char *p)
{
    const __m128i lower = _mm_or_si128(detail::Load(p), _mm_set1_epi8(0x20));
    const __m128i in = _mm_cmplt_epi8(
        _mm_add_epi8(lower, _mm_set1_epi8(0x80 - '-')), _mm_set1_epi8(-128 + ('f' - '-' + 1)));
    return static_cast<unsigned>(_mm_movemask_epi8(in));
}

struct Sse2Ops {
    static std::uint64_t Rough(const char *p)
    {
        return Rough16(p) | Rough16(p + 16) << 16 | Rough16(p + 32) << 32 | Rough16(p + 48) << 48;
    }
    static std::uint64_t Mask(const char *p)
    {
        return Mask16(p) | Mask16(p + 16) << 16 | Mask16(p + 32) << 32 | Mask16(p + 48) << 48;
    }
};

} // namespace

HexRunFinder Sse2HexRunFinder()
{
    return FindHexRun<Sse2Ops>;
}

} // namespace onecid::cli

#else

onecid::cli::HexRunFinder onecid::cli::Sse2HexRunFinder()
{
    return nullptr;
}

#endif
