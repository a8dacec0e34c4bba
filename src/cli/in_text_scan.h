// The block loop that the vector finders share. Each finder's file includes this with its own
// Ops (Ops::Mask: bit i set when byte i of the 64 at p is a hexadecimal digit or "-"); everything
// here has internal linkage, so the AVX2 file's copy never stands in for another's.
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

template <class Ops> const char *FindHexRun(const char *from, const char *end)
{
    // Hexadecimal digits and dashes just before p; fewer than 32, or the run would have been found.
    unsigned before = 0;
    const auto inBlock = [&before](const char *p, std::uint64_t mask) -> const char * {
        const std::uint64_t other = ~mask;
        const unsigned leading = other == 0 ? 64 : static_cast<unsigned>(__builtin_ctzll(other));
        if (before + leading >= 32)
            return p - before;
        if (const std::uint64_t runs = Runs32(mask))
            return p + __builtin_ctzll(runs) - 31;
        before = static_cast<unsigned>(__builtin_clzll(other));
        return nullptr;
    };
    const char *p = from;
    for (; end - p >= 64; p += 64)
        if (const char *found = inBlock(p, Ops::Mask(p)))
            return found;
    if (p == end)
        return nullptr;
    // The last bytes, padded with bytes of neither class.
    alignas(32) char tail[64] = {};
    __builtin_memcpy(tail, p, static_cast<unsigned long>(end - p));
    return inBlock(p, Ops::Mask(tail));
}

} // namespace
} // namespace onecid::cli
