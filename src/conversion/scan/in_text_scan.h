// The candidate finder a byte at a time: the portable one, and the twin that the vector ones
// (in_text_lanes.h) are tested against.
#pragma once

#include "chars.h"
#include "onecid/layout.h"

#include <cstddef>

namespace onecid {
namespace {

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
            if (!IsHexDigit(p[group.guidOffset + i]))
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
        if (!IsHexDigit(*p) || (p > from && IsHexDigit(p[-1])))
            continue;
        const char *q = p;
        while (
            q < end && q - p < static_cast<std::ptrdiff_t>(layout::kInternalSize) && IsHexDigit(*q))
            ++q;
        if (q - p == static_cast<std::ptrdiff_t>(layout::kInternalSize)
            || (end - p >= static_cast<std::ptrdiff_t>(layout::kGuidSize) && GuidPatternAt(p)))
            found[count++] = p;
        p = q - 1; // no run starts inside this one
    }
    return count;
}

} // namespace
} // namespace onecid
