#pragma once

#include "plain_run.h"

namespace onecid {

/// The instruction sets that the kernels (the in-text finder, the plain-run loop) may use.
enum class Kernels { Portable, Sse2, Avx2, Avx512 };
/// Keeps every kernel chosen from now on to level or below it (a user's way round a kernel's
/// fault on some processor); false, changing nothing, where this build or processor lacks level.
/// Not for use while kernels are being chosen on other threads.
bool LimitKernels(Kernels level);
/// The limit set; Avx512, no limit, by default.
Kernels KernelLimit();

/// True when the processor runs the AVX2 code (with BMI1 and POPCNT), within the limit.
bool HasAvx2();
/// True when the processor runs the AVX-512 code (F, BW and VBMI2, with BMI1 and POPCNT), within
/// the limit.
bool HasAvx512();

/// The fastest plain-run loop that this processor runs, for the shapes asked for; null for neither.
PlainRunFunction FastestPlainRun(bool guid, bool internal);

} // namespace onecid
