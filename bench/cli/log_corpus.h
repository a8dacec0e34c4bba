#pragma once

#include <cstdint>
#include <string>

namespace onecid::bench {

/// Lines shaped like events of the 1C technological log, about 450 bytes each: about half carry
/// SQL text with one to three 0x literals, the rest a GUID property. The same seed gives the same
/// text on every platform.
std::string LogLines(std::uint64_t lines, std::uint64_t seed = 1);

} // namespace onecid::bench
