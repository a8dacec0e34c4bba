#pragma once

#include <cstdint>

namespace onecid::cli {

/// Position of a plain run: whole lines of bare identifiers ending in LF, written in the other
/// form.
struct PlainRun {
    const char *in;
    char *out;
    std::uint64_t lines;
};

/// Converts lines from run.in while they are bare GUIDs (kGuid) or bare internal identifiers and
/// fit before end, writing at most up to outLimit; stops at the first other line.
using PlainRunFunction = void (*)(PlainRun &run, const char *end, const char *outLimit);

/// The conversion loops with SSE2 where the build has it, else plain C++.
PlainRunFunction PortablePlainRun(bool guid, bool internal);

/// The conversion loops built for AVX2, for CPUs that have it; null where the build has none.
PlainRunFunction Avx2PlainRun(bool guid, bool internal);

} // namespace onecid::cli
