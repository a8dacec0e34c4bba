// Built with AVX2, BMI1 and POPCNT enabled and called only after a CPU check, so nothing here may
// be shared with the other files: no inline functions from our headers (the linker could pick
// this copy), only what in_text_scan.h holds in an unnamed namespace and this file's own finder.
#include "in_text.h"

#if defined(__AVX2__)
#include "in_text_scan.h"

#include <immintrin.h>
#include <utility>

namespace onecid {
namespace {

// 0xFF in the lanes of x that hold a hexadecimal digit. Adding a bias moves each accepted range
// of a digit to the bottom of the signed byte range, so one signed compare tests it.
inline __m256i HexLanes32(__m256i x)
{
    const __m256i digit
        = _mm256_cmpgt_epi8(_mm256_set1_epi8(-118), _mm256_add_epi8(x, _mm256_set1_epi8(0x50)));
    const __m256i lower = _mm256_or_si256(x, _mm256_set1_epi8(0x20));
    const __m256i letter
        = _mm256_cmpgt_epi8(_mm256_set1_epi8(-122), _mm256_add_epi8(lower, _mm256_set1_epi8(0x1F)));
    return _mm256_or_si256(digit, letter);
}

// The masks of four blocks of 64 bytes in a row, one in each 64-bit lane, the first block in
// the lowest. The same shifts and ands as BlockMasks, on four blocks at once: each lane looks
// back into the lane below, the lowest into the highest of the four blocks before. What a lane
// needs from the block before lies within 36 bytes of its end, so the masks of that block are
// worked out from its own digits and dashes alone, beside the lane's: the two chains of shifts
// run side by side, and only the digits and dashes are carried.
class QuadMasks {
public:
    // Bits kLate bytes after where 32 digits end and where the GUID pattern ends: both lie
    // kMark bytes after the candidate's start, so one mask holds them in order.
    static constexpr int kLate = static_cast<int>(layout::kGuidSize - layout::kInternalSize);
    static constexpr int kMark = static_cast<int>(layout::kGuidSize) - 1;

    // Takes the next four blocks' digits and dashes; returns, for each block, the bits that lie
    // kMark bytes after a candidate's start.
    __m256i Step(__m256i hex, __m256i dash)
    {
        const Runs before = RunsOf(Before(hex, hex_), Before(dash, dash_), nullptr);
        const Runs now = RunsOf(hex, dash, &before);
        const __m256i guid
            = _mm256_and_si256(_mm256_and_si256(now.r12, Back<kLastGroup>(now.unit4, before.unit4)),
                Back<kFirstDigits>(now.r4, before.r4));
        // Starting a run: no digit just before, kGuidSize bytes before the mark for both.
        return _mm256_andnot_si256(Back<layout::kGuidSize>(hex, before.hex),
            _mm256_or_si256(guid, Back<kLate>(now.r32, before.r32)));
    }

private:
    static_assert(layout::kGroupSize[0] == 8 && layout::kGroupSize[1] == 4
            && layout::kGroupSize[2] == 4 && layout::kGroupSize[3] == 4
            && layout::kGroupSize[4] == 12,
        "the masks cover a group of 8, three of 4 and one of 12 digits");
    static_assert(layout::kGuidSize < 64, "shifts look back at most one block");
    // Bytes of "4 digits and a dash"; the last dash lies kLastGroup bytes before the GUID's last
    // byte, and its first 4 digits end kFirstDigits bytes before it.
    static constexpr int kUnit = static_cast<int>(layout::kGroupSize[1]) + 1;
    static constexpr int kLastGroup
        = static_cast<int>(layout::kGuidSize - 1 - layout::DashBefore(5));
    static constexpr int kFirstDigits = static_cast<int>(layout::kGuidSize) - 4;
    static_assert(
        layout::DashBefore(2) == 8 && layout::DashBefore(5) - layout::DashBefore(2) == 3 * kUnit);

    // Masks of runs, set where the run ends: r4 at i when bytes i-3 to i are digits. The GUID is
    // 4 digits, four times "4 digits and a dash" (kUnit bytes apart), and its last group: unit
    // marks such a dash, unit4 the last of four in a row.
    struct Runs {
        __m256i hex, r2, r4, r8, r12, r16, r32, unit, unit2, unit4;
    };
    // With before null, the bytes before each lane count as neither digit nor dash.
    static Runs RunsOf(__m256i hex, __m256i dash, const Runs *before)
    {
        const auto back = [before]<int K>(__m256i x, __m256i Runs::*mask) {
            return before != nullptr ? Back<K>(x, before->*mask) : _mm256_slli_epi64(x, K);
        };
        Runs r;
        r.hex = hex;
        r.r2 = _mm256_and_si256(hex, back.operator()<1>(hex, &Runs::hex));
        r.r4 = _mm256_and_si256(r.r2, back.operator()<2>(r.r2, &Runs::r2));
        r.r8 = _mm256_and_si256(r.r4, back.operator()<4>(r.r4, &Runs::r4));
        r.r12 = _mm256_and_si256(r.r8, back.operator()<8>(r.r4, &Runs::r4));
        r.r16 = _mm256_and_si256(r.r8, back.operator()<8>(r.r8, &Runs::r8));
        r.r32 = _mm256_and_si256(r.r16, back.operator()<16>(r.r16, &Runs::r16));
        r.unit = _mm256_and_si256(dash, back.operator()<1>(r.r4, &Runs::r4));
        r.unit2 = _mm256_and_si256(r.unit, back.operator()<kUnit>(r.unit, &Runs::unit));
        r.unit4 = _mm256_and_si256(r.unit2, back.operator()<2 * kUnit>(r.unit2, &Runs::unit2));
        return r;
    }

    // Each lane's mask of the block before it: the lanes rotated up by one, the lowest from the
    // rotation of the four blocks before (whose lowest lane holds their last block), kept in
    // carried.
    static __m256i Before(__m256i x, __m256i &carried)
    {
        const __m256i rotated = _mm256_permute4x64_epi64(x, _MM_SHUFFLE(2, 1, 0, 3));
        const __m256i before = _mm256_blend_epi32(rotated, carried, 0x03);
        carried = rotated;
        return before;
    }
    // x looked at K bytes back (0 < K < 64), with before each lane's mask of the block before.
    template <int K> static __m256i Back(__m256i x, __m256i before)
    {
        return _mm256_or_si256(_mm256_slli_epi64(x, K), _mm256_srli_epi64(before, 64 - K));
    }

    __m256i hex_ = _mm256_setzero_si256();
    __m256i dash_ = _mm256_setzero_si256();
};

// The digits and dashes of the 256 bytes at p, of which those from end on count as neither, as
// 32-bit masks: the digits' in masks[0..7], the dashes' in masks[8..15].
inline void ClassifyQuad(const char *p, const char *end, std::uint32_t *masks)
{
    constexpr std::ptrdiff_t kQuad = 256;
    const char *block = p;
    alignas(32) char tail[kQuad];
    if (end - p < kQuad) {
        // The last bytes: a copy padded with bytes of neither class.
        __builtin_memset(tail, 0, sizeof tail);
        if (end > p)
            __builtin_memcpy(tail, p, static_cast<unsigned long>(end - p));
        block = tail;
    }
#pragma GCC unroll 8
    for (int i = 0; i < 8; ++i) {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(block + 32 * i));
        masks[i] = static_cast<std::uint32_t>(_mm256_movemask_epi8(HexLanes32(x)));
        masks[8 + i] = static_cast<std::uint32_t>(
            _mm256_movemask_epi8(_mm256_cmpeq_epi8(x, _mm256_set1_epi8('-'))));
    }
}

// The number of zeros below the lowest one of x; 64 for none.
inline unsigned TrailingZeros(std::uint64_t x)
{
#if defined(__x86_64__)
    return static_cast<unsigned>(_tzcnt_u64(x));
#else
    return x == 0 ? 64 : static_cast<unsigned>(__builtin_ctzll(x));
#endif
}

// Appends to found the starts of the candidates whose marks are the bits of marks, for the
// block whose first byte is at p, where found has room for kMostPerBlock more. The first two
// are written whether they exist or not (a later one overwrites what lies past count), so a
// block costs the same whether it holds two, one or none, with no branch to mispredict; a third
// is rare.
inline void TakeMarks(std::uintptr_t p, std::uint64_t marks, const char **found, std::size_t &count)
{
    // No bit: an address never read, from integers so that no pointer leaves the text.
    const auto start = [p](std::uint64_t bits) {
        return reinterpret_cast<const char *>(p + TrailingZeros(bits) - QuadMasks::kMark);
    };
    const auto n = static_cast<std::size_t>(__builtin_popcountll(marks));
    found[count] = start(marks);
    marks &= marks - 1;
    found[count + 1] = start(marks);
    if (n > 2) [[unlikely]] {
        marks &= marks - 1;
        found[count + 2] = start(marks);
    }
    count += n;
}

// The same as FindCandidatesBytewise, from masks of 256 bytes at a time.
std::size_t FindCandidatesAvx2(
    const char *from, const char *end, const char **found, std::size_t room)
{
    constexpr std::size_t kQuad = 256;
    constexpr std::size_t kMostPerQuad = 4 * kMostPerBlock;
    if (from >= end)
        return 0;
    // The marks of 32 digits come kLate bytes after their end, so the steps go on past the
    // text's last byte by as much.
    const std::size_t size = static_cast<std::size_t>(end - from);
    const std::size_t steps = size + QuadMasks::kLate;
    const auto quad = [&](std::size_t at) { return at < size ? from + at : end; };
    QuadMasks masks;
    std::size_t count = 0;
    // The next step's bytes are classified into one buffer while this step's masks are worked
    // out from the other, so that the processor overlaps the two.
    alignas(32) std::uint32_t buffers[2][16];
    std::uint32_t *now = buffers[0], *next = buffers[1];
    ClassifyQuad(from, end, now);
    for (std::size_t at = 0; at < steps; at += kQuad, std::swap(now, next)) {
        if (at + kQuad < steps)
            ClassifyQuad(quad(at + kQuad), end, next);
        const __m256i hexNow = _mm256_load_si256(reinterpret_cast<const __m256i *>(now));
        const __m256i dashNow = _mm256_load_si256(reinterpret_cast<const __m256i *>(now + 8));
        alignas(32) std::uint64_t marks[4];
        _mm256_store_si256(reinterpret_cast<__m256i *>(marks), masks.Step(hexNow, dashNow));
        const std::uintptr_t p = reinterpret_cast<std::uintptr_t>(from) + at;
        if (count + kMostPerQuad <= room) {
            for (std::size_t i = 0; i < 4; ++i)
                TakeMarks(p + 64 * i, marks[i], found, count);
            if (count == room)
                break;
            continue;
        }
        // Near the end of room: taken aside, then as many as fit.
        const char *taken[kMostPerQuad];
        std::size_t n = 0;
        for (std::size_t i = 0; i < 4; ++i)
            TakeMarks(p + 64 * i, marks[i], taken, n);
        for (std::size_t i = 0; i < n && count < room; ++i)
            found[count++] = taken[i];
        if (count == room)
            break;
    }
    return count;
}

} // namespace

HexRunFinder Avx2HexRunFinder()
{
    return FindCandidatesAvx2;
}

} // namespace onecid

#else

onecid::HexRunFinder onecid::Avx2HexRunFinder()
{
    return nullptr;
}

#endif
