// The block loop that the vector finders share. Each finder's file includes this with its own Ops:
// Ops::Mask(p) and Ops::Rough(p) give 64 bits, bit i for byte i at p: Mask is set for a
// hexadecimal digit or "-", Rough at least for those (and for a few other bytes, as it costs less).
// Everything here has internal linkage, so the AVX2 file's copy never stands in for another's.
#pragma once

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

template <class Ops> const char *FindHexRun(const char *from, const char *end)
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
    const char *p = from;
    for (;;) {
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
            if (p >= end)
                return nullptr;
            if (HasFullLane(Ops::Rough(block(p))))
                break;
            p += 64;
        }
        // Exactly now, until the run through the block's end is over.
        std::uint64_t mask = Ops::Mask(block(p));
        // Hexadecimal digits and dashes just before p, when the run may start there.
        unsigned before = 0;
        if ((mask & 1) != 0 && p != from) {
            if (p - from >= 64) {
                before = static_cast<unsigned>(__builtin_clzll(~Ops::Mask(p - 64) | 1));
            } else {
                while (p - before > from && HexOrDash(p[-1 - static_cast<long>(before)]))
                    ++before;
            }
        }
        for (;;) {
            const std::uint64_t other = ~mask;
            const unsigned leading
                = other == 0 ? 64 : static_cast<unsigned>(__builtin_ctzll(other));
            if (before + leading >= 32)
                return p - before;
            if (const std::uint64_t runs = Runs32(mask))
                return p + __builtin_ctzll(runs) - 31;
            before = static_cast<unsigned>(__builtin_clzll(other));
            p += 64;
            if (before == 0 || p >= end)
                break;
            mask = Ops::Mask(block(p));
        }
        if (p >= end)
            return nullptr;
    }
}

} // namespace
} // namespace onecid::cli
