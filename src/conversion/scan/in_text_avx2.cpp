// Built with AVX2 enabled and called only after a CPU check, so nothing here may be shared with
// the other files: no inline functions from our headers (the linker could pick this copy), only
// the block loop instantiated with this file's own Avx2Ops.
#include "in_text.h"

#if defined(__AVX2__)
#include "in_text_scan.h"

#include <immintrin.h>

namespace onecid {
namespace {

// The hexadecimal digits and dashes among the 32 bytes at p. Adding a bias moves each accepted
// range of a digit to the bottom of the signed byte range, so one signed compare tests it.
inline void Classify32(const char *p, std::uint64_t &hex, std::uint64_t &dash)
{
    const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
    const __m256i digit
        = _mm256_cmpgt_epi8(_mm256_set1_epi8(-118), _mm256_add_epi8(x, _mm256_set1_epi8(0x50)));
    const __m256i lower = _mm256_or_si256(x, _mm256_set1_epi8(0x20));
    const __m256i letter
        = _mm256_cmpgt_epi8(_mm256_set1_epi8(-122), _mm256_add_epi8(lower, _mm256_set1_epi8(0x1F)));
    hex = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_or_si256(digit, letter)));
    dash = static_cast<std::uint32_t>(
        _mm256_movemask_epi8(_mm256_cmpeq_epi8(x, _mm256_set1_epi8('-'))));
}

struct Avx2Ops {
    static Masks Classify(const char *p)
    {
        std::uint64_t hexLow, dashLow, hexHigh, dashHigh;
        Classify32(p, hexLow, dashLow);
        Classify32(p + 32, hexHigh, dashHigh);
        return { hexLow | hexHigh << 32, dashLow | dashHigh << 32 };
    }
};

} // namespace

HexRunFinder Avx2HexRunFinder()
{
    return FindCandidates<Avx2Ops>;
}

} // namespace onecid

#else

onecid::HexRunFinder onecid::Avx2HexRunFinder()
{
    return nullptr;
}

#endif
