#pragma once

#include "plain_run.h"

namespace onecid {

/// True when the processor runs the AVX2 code (with BMI1 and POPCNT).
bool HasAvx2();
/// True when the processor runs the AVX-512 code (F, BW and VBMI2, with BMI1 and POPCNT).
bool HasAvx512();

/// The fastest plain-run loop that this processor runs, for the shapes asked for; null for neither.
PlainRunFunction FastestPlainRun(bool guid, bool internal);

} // namespace onecid
