#pragma once

#include "onecid/identifier.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

/// What an identifier says about itself as a UUID: its version, variant and, for a time-based
/// UUID, when and where it was made.
namespace onecid {

/// The variant field of a UUID (the high bits of its 17th hexadecimal digit).
enum class Variant { Ncs, Rfc4122, Microsoft, Future };

/// A UUID's description.
struct Description {
    unsigned version; ///< the 13th hexadecimal digit (1: time-based, 4: random, ...)
    Variant variant;
    std::optional<std::uint64_t> time; ///< RFC 4122 version 1: 100 ns since 1582-10-15 UTC
    std::array<unsigned char, 6> node; ///< RFC 4122 version 1: the node (a MAC address)
};

/// Describes id.
Description Describe(Identifier id);

/// Enough room for any line written by WriteDescription.
inline constexpr std::size_t kMaxDescriptionSize = 320;

/// Writes `onecid --info`'s line for id ("guid=... variant=... time=... node=..."); returns the
/// size.
std::size_t WriteDescription(Identifier id, LetterCase letterCase, char *out);

} // namespace onecid
