// What the candidate finders share: the byte classes, the plain byte loop, and the block loop,
// a block of 64 bytes at a time, that the SSE2 finder runs (the AVX2 and AVX-512 ones run
// in_text_lanes.h). A finder's file includes this with its own Ops: Ops::Classify(p) gives the
// Masks of the 64 bytes at p, bit i for byte i. Everything here has internal linkage, so the
// AVX2 file's copy never stands in for another's.
#pragma once

#include "onecid/layout.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace onecid {
namespace {

// The two byte classes that the finders see; the vector classifiers compute the same sets. A
// table, not compares: loops over digits then take one branch a byte, which predicts well.
constexpr std::array<bool, 256> kHexByte = [] {
    std::array<bool, 256> table {};
    for (int c = 0; c < 256; ++c)
        table[static_cast<std::size_t>(c)]
            = (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f');
    return table;
}();
constexpr bool IsHexByte(char c)
{
    return kHexByte[static_cast<unsigned char>(c)];
}
constexpr bool IsDashByte(char c)
{
    return c == '-';
}

// True when the GUID pattern (hexadecimal digits in the layout's groups, "-" between) is at p,
// which has kGuidSize bytes.
inline bool GuidPatternAt(const char *p)
{
    for (std::size_t number = 1; number <= layout::kGroups.size(); ++number) {
        const layout::Group &group = layout::kGroups[number - 1];
        for (std::size_t i = 0; i < group.size; ++i)
            if (!IsHexByte(p[group.guidOffset + i]))
                return false;
        if (number > 1 && !IsDashByte(p[layout::DashBefore(number)]))
            return false;
    }
    return true;
}

// The candidate finder a byte at a time, the twin the vector ones are tested against: the bytes
// from from on that start a run of hexadecimal digits (the byte before is none, or lies before
// from) and start 32 of them or the GUID pattern within end, in order, at most room of them.
inline std::size_t FindCandidatesBytewise(
    const char *from, const char *end, const char **found, std::size_t room)
{
    std::size_t count = 0;
    for (const char *p = from; p < end && count < room; ++p) {
        if (!IsHexByte(*p) || (p > from && IsHexByte(p[-1])))
            continue;
        const char *q = p;
        while (
            q < end && q - p < static_cast<std::ptrdiff_t>(layout::kInternalSize) && IsHexByte(*q))
            ++q;
        if (q - p == static_cast<std::ptrdiff_t>(layout::kInternalSize)
            || (end - p >= static_cast<std::ptrdiff_t>(layout::kGuidSize) && GuidPatternAt(p)))
            found[count++] = p;
        p = q - 1; // no run starts inside this one
    }
    return count;
}

// Appends to found the starts of the candidates ending at the bits of internal and guid, which
// mark the ends in the 64 bytes at p; false once room is full.
inline bool TakeCandidates(const char *p, std::uint64_t internal, std::uint64_t guid,
    const char **found, std::size_t &count, std::size_t room)
{
    // Of the two shapes, the one ending first starts first: they cannot overlap.
    for (std::uint64_t any = internal | guid; any != 0; any &= any - 1) {
        if (count == room)
            return false;
        const int at = __builtin_ctzll(any);
        found[count++] = p + at
            - static_cast<std::ptrdiff_t>(
                (internal >> at & 1) != 0 ? layout::kInternalSize - 1 : layout::kGuidSize - 1);
    }
    return count < room;
}

struct Masks {
    std::uint64_t hex;
    std::uint64_t dash;
};

// True when one of the four 16-bit lanes of x is all ones. Any 32 bytes in a row cover such a
// lane in their block or in the one before.
inline bool HasFullLane(std::uint64_t x)
{
    return ((~x - 0x0001000100010001) & x & 0x8000800080008000) != 0;
}

// The block loop's view of the text as bit masks, bit i for byte i of the current 64. Masks of
// runs are set where the run ends: run(k) at i when bytes i-k+1 to i are all hexadecimal digits.
// Shifting a mask by k looks k bytes back, the previous block supplying the bits that cross into
// this one. Those bits depend on that block's bytes only, so its run masks are worked out from
// its two masks, the only state carried. Most blocks hold no 16 bytes in a row of either class
// and cost one test.
class BlockMasks {
public:
    // Takes the next block; returns bits where a candidate ends: in internal for 32 digits (the
    // start is 31 bytes back), in guid for the GUID pattern (35 bytes back).
    void Step(const Masks &m, std::uint64_t &internal, std::uint64_t &guid)
    {
        const bool lane = HasFullLane(m.hex | m.dash);
        if (!lane && !prevLane_) {
            Skip(m);
            internal = guid = 0;
            return;
        }
        // The previous block's run masks, worked out again rather than kept: no branch on
        // whether it was skipped.
        const Runs before = RunsOf(prev_.hex, {}, {});
        const Runs runs = RunsOf(m.hex, prev_, before);
        // Starting a run: no digit just before.
        internal = runs.r32 & ~Back<layout::kInternalSize>(m.hex, prev_.hex);
        guid = GuidEnds(m, runs, before);
        prev_ = m;
        prevLane_ = lane;
    }

private:
    static_assert(layout::kGroupSize[0] == 8 && layout::kGroupSize[1] == 4
            && layout::kGroupSize[2] == 4 && layout::kGroupSize[3] == 4
            && layout::kGroupSize[4] == 12,
        "the run masks cover groups of 4, 8 and 12 digits");
    static_assert(layout::kGuidSize < 64, "shifts look back at most one block");
    static constexpr std::size_t kLast = layout::kGuidSize - 1;

    struct Runs {
        std::uint64_t r2, r4, r8, r12, r16, r32;
    };

    void Skip(const Masks &m)
    {
        prev_ = m;
        prevLane_ = false;
    }

    // The run masks of hex, with previous the block before (zero: none).
    static Runs RunsOf(std::uint64_t hex, const Masks &previous, const Runs &p)
    {
        Runs r;
        r.r2 = hex & Back<1>(hex, previous.hex);
        r.r4 = r.r2 & Back<2>(r.r2, p.r2);
        r.r8 = r.r4 & Back<4>(r.r4, p.r4);
        r.r12 = r.r8 & Back<8>(r.r4, p.r4);
        r.r16 = r.r8 & Back<8>(r.r8, p.r8);
        r.r32 = r.r16 & Back<16>(r.r16, p.r16);
        return r;
    }

    // From the GUID's last byte, each group ends and each dash lies a fixed distance back.
    std::uint64_t GuidEnds(const Masks &m, const Runs &runs, const Runs &before) const
    {
        std::uint64_t g = ~Back<layout::kGuidSize>(m.hex, prev_.hex);
        [&]<std::size_t... I>(std::index_sequence<I...>)
        {
            ((g &= GroupEnds<I>(runs, before), g &= DashAt<I>(m.dash)), ...);
        }
        (std::make_index_sequence<layout::kGroups.size()>());
        return g;
    }

    // Where group I (from 0) of a GUID ending here ends, from the run mask of its size.
    template <std::size_t I> static std::uint64_t GroupEnds(const Runs &runs, const Runs &before)
    {
        constexpr layout::Group group = layout::kGroups[I];
        constexpr std::size_t back = kLast - (group.guidOffset + group.size - 1);
        if constexpr (group.size == 4)
            return Back<back>(runs.r4, before.r4);
        else if constexpr (group.size == 8)
            return Back<back>(runs.r8, before.r8);
        else
            return Back<back>(runs.r12, before.r12);
    }
    // Where the dash before group I (from 0) of a GUID ending here lies; all ones for the first.
    template <std::size_t I> std::uint64_t DashAt(std::uint64_t dash) const
    {
        if constexpr (I == 0)
            return ~std::uint64_t { 0 };
        else
            return Back<kLast - layout::DashBefore(I + 1)>(dash, prev_.dash);
    }

    // x looked at K bytes back (K < 64), with previous the same mask of the block before.
    template <std::size_t K> static std::uint64_t Back(std::uint64_t x, std::uint64_t previous)
    {
        if constexpr (K == 0)
            return x;
        else
            return x << K | previous >> (64 - K);
    }

    Masks prev_ { 0, 0 };
    bool prevLane_ = false;
};

// The same as FindCandidatesBytewise, from masks of 64 bytes at a time.
template <class Ops>
std::size_t FindCandidates(const char *from, const char *end, const char **found, std::size_t room)
{
    BlockMasks masks;
    std::size_t count = 0;
    for (const char *p = from; p < end; p += 64) {
        const char *block = p;
        alignas(64) char tail[64];
        if (end - p < 64) {
            // The last bytes: a copy padded with bytes of neither class.
            __builtin_memset(tail, 0, sizeof tail);
            __builtin_memcpy(tail, p, static_cast<unsigned long>(end - p));
            block = tail;
        }
        const Masks m = Ops::Classify(block);
        std::uint64_t internal, guid;
        masks.Step(m, internal, guid);
        if ((internal | guid) != 0 && !TakeCandidates(p, internal, guid, found, count, room))
            break;
    }
    return count;
}

} // namespace
} // namespace onecid
