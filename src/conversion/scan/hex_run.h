// What a candidate finder is, and the finders there are: the contract between the in-text
// converter, the kernel tables and the finders' own files.
#pragma once

#include <cstddef>

namespace onecid {

/// Finds where candidate identifiers start, from from on: hexadecimal digits that start a run of
/// them (the byte before is none, or lies before from) and start 32 digits or the GUID pattern
/// 8-4-4-4-12 within end. Writes them in order into found, at most room of them, and returns how
/// many; fewer than room when no more candidates end by end.
using HexRunFinder
    = std::size_t (*)(const char *from, const char *end, const char **found, std::size_t room);

/// The candidate finders: plain C++, SSE2, AVX2 and AVX-512 (null where the build has none; AVX2
/// and AVX-512 run only on a CPU that has them). The kernel tables of cpu.h say which run here.
HexRunFinder PortableHexRunFinder();
HexRunFinder Sse2HexRunFinder();
HexRunFinder Avx2HexRunFinder();
HexRunFinder Avx512HexRunFinder();

} // namespace onecid
