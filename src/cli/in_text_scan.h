// The block loop that the vector finders share. Each finder's file includes this with its own Ops:
// Ops::Mask(p) and Ops::Rough(p) give 64 bits, bit i for byte i at p: Mask is set for a
// hexadecimal digit or "-", Rough at least for those (and for a few other bytes, as it costs less).
// Everything here has internal linkage, so the AVX2 file's copy never stands in for another's.
#pragma once

#include <cstddef>
#include <cstdint>

namespace onecid::cli {
namespace {

// Bits i with bits i-31 to i of x all set.
inline std::uint64_t Runs32(std::uint64_t x)
{
    x &= x << 1;
    x &= x << 2;
    x &= x << 4;
    x &= x << 8;
    x &= x << 16;
    return x;
}

// True when one of the four 16-bit lanes of x is all ones. Any 32 bytes in a row cover one such
// lane of the 64-byte blocks that the search steps through.
inline bool HasFullLane(std::uint64_t x)
{
    const std::uint64_t other = ~x;
    return ((other - 0x0001000100010001) & x & 0x8000800080008000) != 0;
}

inline bool HexOrDash(char c)
{
    return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f') || c == '-';
}

// Bits from..to-1 (to <= 64) of x cleared.
inline std::uint64_t Clear(std::uint64_t x, unsigned from, unsigned to)
{
    const std::uint64_t below = to == 64 ? ~std::uint64_t { 0 } : (std::uint64_t { 1 } << to) - 1;
    return x & ~(below & ~((std::uint64_t { 1 } << from) - 1));
}

template <class Ops>
std::size_t FindHexRuns(const char *from, const char *end, const char **starts,
    std::size_t capacity, const char **resume)
{
    alignas(32) char tail[64];
    // The block at at, or for the last bytes a copy padded with bytes of neither class.
    const auto block = [&](const char *at) -> const char * {
        if (end - at >= 64)
            return at;
        __builtin_memset(tail, 0, sizeof tail);
        __builtin_memcpy(tail, at, static_cast<unsigned long>(end - at));
        return tail;
    };
    std::size_t found = 0;
    const char *p = from;
    while (found < capacity) {
        // Most blocks hold no 16 bytes in a row of the rough class: skip them cheaply, two at a
        // time while both are whole.
        for (;;) {
            if (end - p >= 128) {
                const bool first = HasFullLane(Ops::Rough(p));
                if (!(first | HasFullLane(Ops::Rough(p + 64)))) {
                    p += 128;
                    continue;
                }
                p += first ? 0 : 64;
                break;
            }
            if (p >= end) {
                *resume = end;
                return found;
            }
            if (HasFullLane(Ops::Rough(block(p))))
                break;
            p += 64;
        }
        // Exactly now, block by block, until no run goes on through a block's end.
        std::uint64_t mask = Ops::Mask(block(p));
        // Hexadecimal digits and dashes just before p (fewer than 32), when a run may start there.
        unsigned before = 0;
        if ((mask & 1) != 0 && p != from) {
            if (p - from >= 64) {
                before = static_cast<unsigned>(__builtin_clzll(~Ops::Mask(p - 64) | 1));
            } else {
                while (p - before > from && HexOrDash(p[-1 - static_cast<long>(before)]))
                    ++before;
            }
        }
        bool inRun = false; // the bytes before p end a run already written
        for (;;) {
            const std::uint64_t other = ~mask;
            const unsigned leading
                = other == 0 ? 64 : static_cast<unsigned>(__builtin_ctzll(other));
            if (inRun || before + leading >= 32) {
                if (!inRun) {
                    starts[found++] = p - before;
                    if (found == capacity) {
                        *resume = p - before + 1;
                        return found;
                    }
                }
                inRun = leading == 64;
                mask = Clear(mask, 0, leading);
            }
            // Runs that start inside the block.
            while (!inRun) {
                const std::uint64_t runs = Runs32(mask);
                if (runs == 0)
                    break;
                const unsigned last = static_cast<unsigned>(__builtin_ctzll(runs));
                const unsigned first = last - 31;
                starts[found++] = p + first;
                if (found == capacity) {
                    *resume = p + first + 1;
                    return found;
                }
                const std::uint64_t after = ~mask & (~std::uint64_t { 0 } << last);
                inRun = after == 0;
                mask = Clear(
                    mask, first, inRun ? 64 : static_cast<unsigned>(__builtin_ctzll(after)));
            }
            before = inRun ? 0 : static_cast<unsigned>(__builtin_clzll(~mask));
            p += 64;
            if ((!inRun && before == 0) || p >= end)
                break;
            mask = Ops::Mask(block(p));
        }
    }
    *resume = p;
    return found;
}

} // namespace
} // namespace onecid::cli
