// The candidate finder on a register of 64-bit lanes, a block of 64 bytes in each: what the SSE2
// finder (one lane, a general register), the AVX2 one (four lanes) and the AVX-512 one (eight)
// share; the byte loop of in_text_scan.h is the portable twin. A finder's file includes this with
// its own V, built for its instruction set (the AVX ones called only after a CPU check):
//   V::Vec, V::kLanes; V::Zero(), And(a, b), Or(a, b), AndNot(a, b) (not a, and b);
//   V::ShiftLeft<K>(x): each lane shifted up by K bits;
//   V::Back<K>(x, before): each lane looked at K bits back, before the lanes of the block before;
//   V::Before(x, carried): each lane's block before, the lowest's from carried, which becomes x's;
//   V::Buffer, V::Classify(p, buffer): the digits and dashes of the kLanes blocks at p;
//   V::Digits(buffer), V::Dashes(buffer); V::Store(marks, x): the lanes into marks[0..kLanes);
//   V::kPassesQuietSteps, and where true V::HasFull16(x): a 16-bit lane of x is all ones.
// Everything here has internal linkage, so one file's copy never stands in for another's.
#pragma once

#include "onecid/layout.h"

#include <cstddef>
#include <cstdint>
#include <immintrin.h>
#include <utility>

namespace onecid {
namespace {

// Bits kLate bytes after where 32 digits end and where the GUID pattern ends: both lie kMark
// bytes after the candidate's start, so one mask holds them in the order of their starts.
inline constexpr int kLate = static_cast<int>(layout::kGuidSize - layout::kInternalSize);
inline constexpr int kMark = static_cast<int>(layout::kGuidSize) - 1;
// At most this many marks lie in one block of 64 bytes: each candidate spans 32 bytes or more,
// and only a GUID's last group can start 32 digits of its own.
inline constexpr std::size_t kMostPerBlock = 3;

// Masks of runs, bit i for byte i of a block, set where the run ends; shifting a mask by k looks
// k bytes back. A block in each lane: each lane looks back into the lane below, the lowest into
// the highest of the blocks before. What a lane needs from the block before lies within 36 bytes
// of its end, so the masks of that block are worked out from its own digits and dashes alone,
// beside the lane's: the two chains of shifts run side by side, and only the digits and dashes
// are carried.
template <class V> class LaneMasks {
public:
    using Vec = typename V::Vec;

    // Takes the next blocks' digits and dashes; returns, for each block, the bits that lie kMark
    // bytes after a candidate's start.
    Vec Step(Vec hex, Vec dash)
    {
        const Runs before = RunsOf(V::Before(hex, hex_), V::Before(dash, dash_), nullptr);
        const Runs now = RunsOf(hex, dash, &before);
        const Vec guid
            = V::And(V::And(now.r12, V::template Back<kLastGroup>(now.unit4, before.unit4)),
                V::template Back<kFirstDigits>(now.r4, before.r4));
        // Starting a run: no digit just before, kGuidSize bytes before the mark for both.
        return V::AndNot(V::template Back<layout::kGuidSize>(hex, before.hex),
            V::Or(guid, V::template Back<kLate>(now.r32, before.r32)));
    }

    // Takes the next blocks when they hold no mark: only what the blocks after look back at.
    void Pass(Vec hex, Vec dash)
    {
        V::Before(hex, hex_);
        V::Before(dash, dash_);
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
        Vec hex, r2, r4, r8, r12, r16, r32, unit, unit2, unit4;
    };
    // With before null, the bytes before each lane count as neither digit nor dash.
    static Runs RunsOf(Vec hex, Vec dash, const Runs *before)
    {
        const auto back = [before]<int K>(Vec x, Vec Runs::*mask) {
            return before != nullptr ? V::template Back<K>(x, before->*mask)
                                     : V::template ShiftLeft<K>(x);
        };
        Runs r;
        r.hex = hex;
        r.r2 = V::And(hex, back.template operator()<1>(hex, &Runs::hex));
        r.r4 = V::And(r.r2, back.template operator()<2>(r.r2, &Runs::r2));
        r.r8 = V::And(r.r4, back.template operator()<4>(r.r4, &Runs::r4));
        r.r12 = V::And(r.r8, back.template operator()<8>(r.r4, &Runs::r4));
        r.r16 = V::And(r.r8, back.template operator()<8>(r.r8, &Runs::r8));
        r.r32 = V::And(r.r16, back.template operator()<16>(r.r16, &Runs::r16));
        r.unit = V::And(dash, back.template operator()<1>(r.r4, &Runs::r4));
        r.unit2 = V::And(r.unit, back.template operator()<kUnit>(r.unit, &Runs::unit));
        r.unit4 = V::And(r.unit2, back.template operator()<2 * kUnit>(r.unit2, &Runs::unit2));
        return r;
    }

    Vec hex_ = V::Zero();
    Vec dash_ = V::Zero();
};

// The number of zeros below the lowest one of x; 64 for none.
inline unsigned TrailingZeros(std::uint64_t x)
{
#if defined(__BMI__) && defined(__x86_64__)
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
        return reinterpret_cast<const char *>(p + TrailingZeros(bits) - kMark);
    };
#if defined(__POPCNT__)
    const auto n = static_cast<std::size_t>(__builtin_popcountll(marks));
#else
    // Without the instruction the builtin is a call; there are kMostPerBlock bits at most.
    const std::uint64_t second = marks & (marks - 1);
    const std::size_t n
        = std::size_t { marks != 0 } + (second != 0) + ((second & (second - 1)) != 0);
#endif
    found[count] = start(marks);
    marks &= marks - 1;
    found[count + 1] = start(marks);
    if (n > 2) [[unlikely]] {
        marks &= marks - 1;
        found[count + 2] = start(marks);
    }
    count += n;
}

// The digits and dashes of the blocks at p, of which the bytes from end on count as neither.
// Inlined, so that its constants and loads stay in the finder's loop.
template <class V>
[[gnu::always_inline]] inline void ClassifyStep(
    const char *p, const char *end, typename V::Buffer &buffer)
{
    constexpr std::ptrdiff_t kStep = 64 * V::kLanes;
    const char *block = p;
    alignas(64) char tail[kStep];
    if (end - p < kStep) {
        // The last bytes: a copy padded with bytes of neither class.
        __builtin_memset(tail, 0, sizeof tail);
        if (end > p)
            __builtin_memcpy(tail, p, static_cast<unsigned long>(end - p));
        block = tail;
    }
    V::Classify(block, buffer);
}

// The same as FindCandidatesBytewise (in_text_scan.h), from masks of kLanes blocks at a time.
template <class V>
std::size_t FindCandidatesInLanes(
    const char *from, const char *end, const char **found, std::size_t room)
{
    constexpr std::size_t kStep = 64 * V::kLanes;
    constexpr std::size_t kMostPerStep = V::kLanes * kMostPerBlock;
    if (from >= end)
        return 0;
    // The marks of 32 digits come kLate bytes after their end, so the steps go on past the
    // text's last byte by as much.
    const std::size_t size = static_cast<std::size_t>(end - from);
    const std::size_t steps = size + kLate;
    LaneMasks<V> masks;
    bool busyBefore = false;
    std::size_t count = 0;
    // The next step's bytes are classified into one buffer while this step's masks are worked
    // out from the other, so that the processor overlaps the two.
    typename V::Buffer buffers[2];
    typename V::Buffer *now = &buffers[0], *next = &buffers[1];
    ClassifyStep<V>(from, end, *now);
    for (std::size_t at = 0; at < steps; at += kStep, std::swap(now, next)) {
        if (at + kStep < steps)
            ClassifyStep<V>(at + kStep < size ? from + at + kStep : end, end, *next);
        alignas(64) std::uint64_t marks[V::kLanes];
        const typename V::Vec hex = V::Digits(*now), dash = V::Dashes(*now);
        if constexpr (V::kPassesQuietSteps) {
            // 32 bytes of digits and dashes in a row cover 16 of them aligned on 16, in their
            // step or in the one before: without such, no mark.
            const bool busy = V::HasFull16(V::Or(hex, dash));
            if (!busy && !busyBefore) {
                masks.Pass(hex, dash);
                continue;
            }
            busyBefore = busy;
        }
        V::Store(marks, masks.Step(hex, dash));
        const std::uintptr_t p = reinterpret_cast<std::uintptr_t>(from) + at;
        if (count + kMostPerStep <= room) {
            for (std::size_t i = 0; i < V::kLanes; ++i)
                TakeMarks(p + 64 * i, marks[i], found, count);
            if (count == room)
                break;
            continue;
        }
        // Near the end of room: taken aside, then as many as fit.
        const char *taken[kMostPerStep];
        std::size_t n = 0;
        for (std::size_t i = 0; i < V::kLanes; ++i)
            TakeMarks(p + 64 * i, marks[i], taken, n);
        for (std::size_t i = 0; i < n && count < room; ++i)
            found[count++] = taken[i];
        if (count == room)
            break;
    }
    return count;
}

} // namespace
} // namespace onecid
