// What the processor runs: AVX2 and AVX-512, and the fastest fast-path loop for it.
#include "cpu.h"

namespace onecid {

bool HasAvx2()
{
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    // The AVX2 files are built with BMI1 and POPCNT too, which every processor with AVX2 has.
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi")
        && __builtin_cpu_supports("popcnt");
#else
    return false;
#endif
}

bool HasAvx512()
{
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    // VBMI2 came with Ice Lake and Zen 4, whose AVX-512 does not slow the clock down much.
    return HasAvx2() && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw")
        && __builtin_cpu_supports("avx512vbmi2");
#else
    return false;
#endif
}

PlainRunFunction FastestPlainRun(bool guid, bool internal)
{
    if (const PlainRunFunction avx2 = HasAvx2() ? Avx2PlainRun(guid, internal) : nullptr)
        return avx2;
    return PortablePlainRun(guid, internal);
}

} // namespace onecid
