#pragma once

#include <array>
#include <cstddef>

/// Where the five groups of hexadecimal digits sit in the two forms of an identifier. The GUID
/// text "g1-g2-g3-g4-g5" holds them in order with "-" between; the 1C 8.0 internal identifier
/// holds them as "g4g5g3g2g1". Everything that reorders the groups derives from this table.
namespace onecid::layout {

/// Characters of each group, in GUID order.
inline constexpr std::array<std::size_t, 5> kGroupSize { 8, 4, 4, 4, 12 };

/// The groups (numbered from 1, in GUID order) as the internal identifier holds them.
inline constexpr std::array<std::size_t, 5> kInternalOrder { 4, 5, 3, 2, 1 };

struct Group {
    std::size_t guidOffset; ///< first character in the GUID text, from 0
    std::size_t internalOffset; ///< first character in the internal identifier, from 0
    std::size_t size;
};

namespace detail {
constexpr std::array<Group, 5> MakeGroups()
{
    std::array<Group, 5> groups {};
    std::size_t guid = 0;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        groups[i].guidOffset = guid;
        groups[i].size = kGroupSize[i];
        guid += kGroupSize[i] + 1;
    }
    std::size_t internal = 0;
    for (const std::size_t number : kInternalOrder) {
        groups[number - 1].internalOffset = internal;
        internal += kGroupSize[number - 1];
    }
    return groups;
}
} // namespace detail

/// The groups in GUID order.
inline constexpr std::array<Group, 5> kGroups = detail::MakeGroups();

/// Characters of the GUID text and of the internal identifier.
inline constexpr std::size_t kGuidSize = kGroups[4].guidOffset + kGroups[4].size;
inline constexpr std::size_t kInternalSize = kGuidSize - 4;

/// Position of the "-" in front of group number (2 to 5) in the GUID text.
constexpr std::size_t DashBefore(std::size_t number)
{
    return kGroups[number - 1].guidOffset - 1;
}

static_assert(kGuidSize == 36 && kInternalSize == 32);

} // namespace onecid::layout
