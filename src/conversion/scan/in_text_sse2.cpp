#include "hex_run.h"

#if defined(__SSE2__) && defined(__GNUC__)
#include "in_text_lanes.h"
#include "predicates.h"

#include <emmintrin.h>

namespace onecid {
namespace {

// One block of 64 bytes, its masks in a general register: SSE2 has no 64-bit lane shift that
// beats one, and one block a step passes more of the steps that hold no mark.
struct Sse2Lanes {
    using Vec = std::uint64_t;
    static constexpr std::size_t kLanes = 1;
    // Most blocks of most text hold no 16 digits and dashes in a row, and a test of that costs
    // less than the masks.
    static constexpr bool kPassesQuietSteps = true;
    static bool HasFull16(Vec x)
    {
        // Where a lane of x is all ones, that lane of ~x is 0 and subtracting 1 sets its top bit;
        // a borrow reaches the lanes above only from such a lane.
        return ((~x - 0x0001000100010001) & x & 0x8000800080008000) != 0;
    }

    static Vec Zero() { return 0; }
    static Vec And(Vec a, Vec b) { return a & b; }
    static Vec Or(Vec a, Vec b) { return a | b; }
    static Vec AndNot(Vec a, Vec b) { return ~a & b; }
    template <int K> static Vec ShiftLeft(Vec x) { return x << K; }
    template <int K> static Vec Back(Vec x, Vec before) { return x << K | before >> (64 - K); }
    static Vec Before(Vec x, Vec &carried) { return std::exchange(carried, x); }

    struct Buffer {
        std::uint64_t hex;
        std::uint64_t dash;
    };
    static void Classify(const char *p, Buffer &buffer)
    {
        buffer = { 0, 0 };
        for (int i = 0; i < 4; ++i) {
            const __m128i x = detail::Load(p + 16 * i);
            const auto bits = [i](__m128i lanes) {
                return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(lanes)))
                    << 16 * i;
            };
            buffer.hex |= bits(detail::HexLanes(x));
            buffer.dash |= bits(_mm_cmpeq_epi8(x, _mm_set1_epi8('-')));
        }
    }
    static Vec Digits(const Buffer &buffer) { return buffer.hex; }
    static Vec Dashes(const Buffer &buffer) { return buffer.dash; }
    static void Store(std::uint64_t *marks, Vec x) { marks[0] = x; }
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
