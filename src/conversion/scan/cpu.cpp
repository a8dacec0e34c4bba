// What the processor runs: AVX2 and AVX-512, and the fastest fast-path loop for it.
#include "cpu.h"

#include "in_text.h"

namespace onecid {
namespace {

Kernels gLimit = Kernels::Avx512;

bool CpuHasAvx2()
{
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    // The AVX2 files are built with BMI1 and POPCNT too, which every processor with AVX2 has.
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi")
        && __builtin_cpu_supports("popcnt");
#else
    return false;
#endif
}

bool CpuHasAvx512()
{
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    // VBMI2 came with Ice Lake and Zen 4, whose AVX-512 does not slow the clock down much.
    return CpuHasAvx2() && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw")
        && __builtin_cpu_supports("avx512vbmi2");
#else
    return false;
#endif
}

} // namespace

bool LimitKernels(Kernels level)
{
    const bool runs = level == Kernels::Portable
        || (level == Kernels::Sse2 && Sse2HexRunFinder() != nullptr)
        || (level == Kernels::Avx2 && Avx2HexRunFinder() != nullptr && CpuHasAvx2())
        || (level == Kernels::Avx512 && Avx512HexRunFinder() != nullptr && CpuHasAvx512());
    if (runs)
        gLimit = level;
    return runs;
}

Kernels KernelLimit()
{
    return gLimit;
}

bool HasAvx2()
{
    return gLimit >= Kernels::Avx2 && CpuHasAvx2();
}

bool HasAvx512()
{
    return gLimit >= Kernels::Avx512 && CpuHasAvx512();
}

PlainRunFunction FastestPlainRun(bool guid, bool internal)
{
    if (const PlainRunFunction avx2 = HasAvx2() ? Avx2PlainRun(guid, internal) : nullptr)
        return avx2;
    return PortablePlainRun(guid, internal);
}

} // namespace onecid
