// onecid -t over a large file mapped whole: chunks of whole lines converted side by side.
#pragma once

#include "byte_source.h"
#include "onecid/scan.h"
#include "output.h"
#include "report.h"

#include <cstddef>
#include <string_view>

namespace onecid::cli {

/// Chunks are cut just after the last LF within this many bytes; no token spans a line end, so
/// each converts on its own with the same result as the whole text in one run.
inline constexpr std::size_t kTextChunk = 1 << 20;
/// Smaller inputs, or one CPU, are not worth the threads.
inline constexpr std::size_t kParallelTextMin = 32 * kTextChunk;

/// The CPUs this process may run on.
unsigned UsableCpus();

/// True when ConvertTextInParallel takes an input of this size on this machine.
bool ParallelTextPays(std::size_t size);

/// Converts whole (in.Whole()) to out with copies of fresh in chunks on worker threads, written in
/// input order, and returns the exit status. At most a fixed number of chunks are in flight; the
/// input's pages are given back behind the last chunk written. Where the input shrank or failed,
/// stops before the chunk that met it and reports a read error, as the single-threaded loop does;
/// out of memory, in a worker too, throws std::bad_alloc once the workers are stopped, with only
/// whole chunks written.
int ConvertTextInParallel(const TextScanner &fresh, std::string_view whole, ByteSource &in,
    Output &out, Reporter &reporter);

} // namespace onecid::cli
