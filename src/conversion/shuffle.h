// The group shuffles between the two texts of an identifier, unrolled from the layout table.
#pragma once

#include "onecid/layout.h"

#include <cstring>
#include <utility>

namespace onecid {

namespace detail {
template <std::size_t... I> void ToInternal(const char *guid, char *out, std::index_sequence<I...>)
{
    using layout::kGroups;
    (std::memcpy(out + kGroups[I].internalOffset, guid + kGroups[I].guidOffset, kGroups[I].size),
        ...);
}
template <std::size_t... I> void ToGuid(const char *internal, char *out, std::index_sequence<I...>)
{
    using layout::kGroups;
    (std::memcpy(
         out + kGroups[I].guidOffset, internal + kGroups[I].internalOffset, kGroups[I].size),
        ...);
    ((I > 0 ? void(out[kGroups[I].guidOffset - 1] = '-') : void()), ...);
}
} // namespace detail

/// Writes the 32-character internal form of the 36-character GUID text at guid.
inline void ShuffleToInternal(const char *guid, char *out)
{
    detail::ToInternal(guid, out, std::make_index_sequence<layout::kGroups.size()>());
}

/// Writes the 36-character GUID text of the 32-character internal form at internal.
inline void ShuffleToGuid(const char *internal, char *out)
{
    detail::ToGuid(internal, out, std::make_index_sequence<layout::kGroups.size()>());
}

} // namespace onecid
