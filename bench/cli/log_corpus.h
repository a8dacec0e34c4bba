#pragma once

#include <cstdint>
#include <string>

namespace onecid::bench {

enum class LogProfile {
    /// Events of the 1C technological log, about 450 bytes each: about half carry SQL text with
    /// one to three 0x literals, the rest a GUID property.
    Tech,
    /// Denser in near misses, about 250 bytes a line: DBMSSQL events with one to four 0x literals,
    /// CALL events with a GUID, EXCP events with {"#",GUID,N:hex} values and PostgreSQL log lines
    /// with a \\x literal, among decimal numbers, words of the letters a-f, dates, and runs of
    /// digits one too short or too long.
    Mixed,
};

/// Lines shaped like a log of the given profile. The same seed gives the same text on every
/// platform.
std::string LogLines(
    std::uint64_t lines, std::uint64_t seed = 1, LogProfile profile = LogProfile::Tech);

} // namespace onecid::bench
