#pragma once

#include "byte_source.h"
#include "onecid/scan.h"
#include "output.h"
#include "report.h"

namespace onecid::cli {

/// Converts, with text (a fresh converter), the identifiers inside each value of a stream of
/// ClickHouse RowBinary strings (each value's byte count as an unsigned LEB128 number, then its
/// bytes) into the same framing, as
/// --in-text converts text. The output is flushed whenever the input has been used up, so that a
/// caller waiting for its rows (ClickHouse's executable_pool) gets them; returns the exit status.
int ConvertRowBinary(TextScanner text, ByteSource &in, Output &out, Reporter &reporter);

} // namespace onecid::cli
