#pragma once

#include "hex_run.h"
#include "plain_run.h"

#include <span>

namespace onecid {

/// The instruction sets that the kernels may use, slowest first.
enum class Kernels { Portable, Sse2, Avx2, Avx512 };

/// The kernels of one instruction set. A converter copies the ones it needs when it is made, so
/// the choice costs nothing per block or per byte.
struct KernelTable {
    Kernels kernels;
    const char *name; // as ONECID_FINDER names it: portable, sse2, avx2, avx512
    const char *shown; // in messages and test names: portable, SSE2, AVX2, AVX-512
    HexRunFinder findHexRuns;
    // The plain-run loops for bare GUIDs, for bare internal identifiers, for both.
    PlainRunFunction plainRunGuid;
    PlainRunFunction plainRunInternal;
    PlainRunFunction plainRunBoth;

    /// The plain-run loop for the shapes asked for; null for neither.
    PlainRunFunction PlainRunFor(bool guid, bool internal) const;
};

/// The tables this build has and this processor runs, portable first and fastest last; the
/// processor is asked once.
std::span<const KernelTable> RunnableKernels();

/// The table in use: the fastest runnable one, or the one that UseKernels took.
const KernelTable &ActiveKernels();

} // namespace onecid
