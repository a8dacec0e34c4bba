// Built with AVX2 enabled and called only after a CPU check, so nothing here may be shared with
// the other files: no inline functions from our headers (the linker could pick this copy), only
// the block loop instantiated with this file's own Avx2Ops.
#include "in_text.h"

#if defined(__AVX2__)
#include "in_text_scan.h"

#include <immintrin.h>

namespace onecid::cli {
namespace {

// 32 bits: the bytes at p that are a hexadecimal digit or "-". Adding a bias moves each accepted
// range to the bottom of the signed byte range, so one signed compare tests it.
inline std::uint64_t Mask32(const char *p)
{
    const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
    const __m256i digit
        = _mm256_cmpgt_epi8(_mm256_set1_epi8(-118), _mm256_add_epi8(x, _mm256_set1_epi8(0x50)));
    const __m256i lower = _mm256_or_si256(x, _mm256_set1_epi8(0x20));
    const __m256i letter
        = _mm256_cmpgt_epi8(_mm256_set1_epi8(-122), _mm256_add_epi8(lower, _mm256_set1_epi8(0x1F)));
    const __m256i dash = _mm256_cmpeq_epi8(x, _mm256_set1_epi8('-'));
    const __m256i any = _mm256_or_si256(_mm256_or_si256(digit, letter), dash);
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(any));
}

// 32 bits, set at least for the bytes at p that are a hexadecimal digit or "-": those whose
// value with bit 5 set lies from "-" to "f".
inline std::uint64_t Rough32(const char *p)
{
    const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
    const __m256i lower = _mm256_or_si256(x, _mm256_set1_epi8(0x20));
    const __m256i in = _mm256_cmpgt_epi8(_mm256_set1_epi8(-128 + ('f' - '-' + 1)),
        _mm256_add_epi8(lower, _mm256_set1_epi8(0x80 - '-')));
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(in));
}

struct Avx2Ops {
    static std::uint64_t Mask(const char *p) { return Mask32(p) | Mask32(p + 32) << 32; }
    static std::uint64_t Rough(const char *p) { return Rough32(p) | Rough32(p + 32) << 32; }
};

} // namespace

HexRunFinder Avx2HexRunFinder()
{
    return FindHexRun<Avx2Ops>;
}

} // namespace onecid::cli

#else

onecid::cli::HexRunFinder onecid::cli::Avx2HexRunFinder()
{
    return nullptr;
}

#endif
