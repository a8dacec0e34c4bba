// Built with AVX2 enabled and called only after a CPU check, so nothing here may be shared with
// the other files: no inline functions from our headers (the linker could pick this copy), only
// the block loop instantiated with this file's own Avx2Ops.
#include "in_text.h"

#if defined(__AVX2__)
#include "in_text_scan.h"

#include <immintrin.h>
#include <utility>

namespace onecid::cli {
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

// The bit masks of four blocks of 64 bytes at once, one in each 64-bit lane: the scalar
// BlockMasks' shifts and ands, a quarter of the instructions. Looking back crosses from a lane
// into the one below it, and from the lowest into the highest lane of the previous four blocks.
class Lanes {
public:
    // Takes the 256 bytes at p; sets internal and guid as BlockMasks::Step does, lane by lane.
    void Step(const char *p, __m256i &internal, __m256i &guid)
    {
        Masks m0 = Classify64(p), m1 = Classify64(p + 64), m2 = Classify64(p + 128),
              m3 = Classify64(p + 192);
        const __m256i h
            = _mm256_set_epi64x(static_cast<long long>(m3.hex), static_cast<long long>(m2.hex),
                static_cast<long long>(m1.hex), static_cast<long long>(m0.hex));
        const __m256i d
            = _mm256_set_epi64x(static_cast<long long>(m3.dash), static_cast<long long>(m2.dash),
                static_cast<long long>(m1.dash), static_cast<long long>(m0.dash));
        const __m256i ph = Below(h, prev_.hex), pd = Below(d, prev_.dash);
        const __m256i r2 = And(h, Back<1>(h, ph));
        const __m256i pr2 = Below(r2, prev_.r2);
        const __m256i r4 = And(r2, Back<2>(r2, pr2));
        const __m256i pr4 = Below(r4, prev_.r4);
        const __m256i r8 = And(r4, Back<4>(r4, pr4));
        const __m256i pr8 = Below(r8, prev_.r8);
        const __m256i r12 = And(r8, Back<8>(r4, pr4));
        const __m256i pr12 = Below(r12, prev_.r12);
        const __m256i r16 = And(r8, Back<8>(r8, pr8));
        const __m256i pr16 = Below(r16, prev_.r16);
        const __m256i r32 = And(r16, Back<16>(r16, pr16));
        internal = _mm256_andnot_si256(Back<layout::kInternalSize>(h, ph), r32);
        __m256i g = _mm256_andnot_si256(Back<layout::kGuidSize>(h, ph), r12);
        [&]<std::size_t... I>(std::index_sequence<I...>)
        {
            const auto group = [&]<std::size_t N>(std::integral_constant<std::size_t, N>) {
                constexpr layout::Group at = layout::kGroups[N];
                constexpr std::size_t back = kLast - (at.guidOffset + at.size - 1);
                if constexpr (at.size == 4)
                    g = And(g, Back<back>(r4, pr4));
                else if constexpr (at.size == 8)
                    g = And(g, Back<back>(r8, pr8));
                else
                    g = And(g, Back<back>(r12, pr12));
                if constexpr (N > 0)
                    g = And(g, Back<kLast - layout::DashBefore(N + 1)>(d, pd));
            };
            (group(std::integral_constant<std::size_t, I>()), ...);
        }
        (std::make_index_sequence<layout::kGroups.size()>());
        guid = g;
        // Lane 0 of each rotated mask is the highest lane: what the next four blocks look back at.
        prev_ = { Rotated(h), Rotated(d), Rotated(r2), Rotated(r4), Rotated(r8), Rotated(r12),
            Rotated(r16) };
    }

private:
    static constexpr std::size_t kLast = layout::kGuidSize - 1;

    static Masks Classify64(const char *p)
    {
        std::uint64_t hexLow, dashLow, hexHigh, dashHigh;
        Classify32(p, hexLow, dashLow);
        Classify32(p + 32, hexHigh, dashHigh);
        return { hexLow | hexHigh << 32, dashLow | dashHigh << 32 };
    }
    static __m256i And(__m256i a, __m256i b) { return _mm256_and_si256(a, b); }
    // The lanes rotated up by one: lane 0 gets lane 3.
    static __m256i Rotated(__m256i x) { return _mm256_permute4x64_epi64(x, 0x93); }
    // For each lane the mask of the block before it: the lane below, and for lane 0 the highest
    // lane of the previous four, which previous holds rotated into lane 0.
    static __m256i Below(__m256i x, __m256i previous)
    {
        return _mm256_blend_epi32(Rotated(x), previous, 0x03);
    }
    // x looked at K bytes back (K < 64), with below the masks of the blocks before.
    template <std::size_t K> static __m256i Back(__m256i x, __m256i below)
    {
        if constexpr (K == 0)
            return x;
        else
            return _mm256_or_si256(
                _mm256_slli_epi64(x, K), _mm256_srli_epi64(below, static_cast<int>(64 - K)));
    }

    struct Previous {
        __m256i hex, dash, r2, r4, r8, r12, r16;
    };
    Previous prev_ { _mm256_setzero_si256(), _mm256_setzero_si256(), _mm256_setzero_si256(),
        _mm256_setzero_si256(), _mm256_setzero_si256(), _mm256_setzero_si256(),
        _mm256_setzero_si256() };
};

std::size_t FindCandidatesAvx2(
    const char *from, const char *end, const char **found, std::size_t room)
{
    Lanes lanes;
    std::size_t count = 0;
    for (const char *p = from; p < end; p += 256) {
        const char *block = p;
        alignas(32) char tail[256];
        if (end - p < 256) {
            // The last bytes: a copy padded with bytes of neither class.
            __builtin_memset(tail, 0, sizeof tail);
            __builtin_memcpy(tail, p, static_cast<unsigned long>(end - p));
            block = tail;
        }
        __m256i internal, guid;
        lanes.Step(block, internal, guid);
        const __m256i any = _mm256_or_si256(internal, guid);
        if (_mm256_testz_si256(any, any))
            continue;
        alignas(32) std::uint64_t in[4], gu[4];
        _mm256_store_si256(reinterpret_cast<__m256i *>(in), internal);
        _mm256_store_si256(reinterpret_cast<__m256i *>(gu), guid);
        for (int i = 0; i < 4; ++i)
            if ((in[i] | gu[i]) != 0
                && !TakeCandidates(p + 64 * i, in[i], gu[i], found, count, room))
                return count;
    }
    return count;
}

} // namespace

HexRunFinder Avx2HexRunFinder()
{
    return FindCandidatesAvx2;
}

} // namespace onecid::cli

#else

onecid::cli::HexRunFinder onecid::cli::Avx2HexRunFinder()
{
    return nullptr;
}

#endif
