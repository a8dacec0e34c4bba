// The kernel tables: which instruction sets this build has and this processor runs, asked once,
// and the one in use.
#include "cpu.h"

#include "onecid/scan.h"

#include <array>
#include <atomic>

namespace onecid {
namespace {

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

struct Target {
    Kernels kernels;
    const char *name;
    const char *shown;
};

constexpr Target kTargets[]
    = { { Kernels::Portable, "portable", "portable" }, { Kernels::Sse2, "sse2", "SSE2" },
          { Kernels::Avx2, "avx2", "AVX2" }, { Kernels::Avx512, "avx512", "AVX-512" } };

// The target's finder; null where the build has none or the processor cannot run it.
HexRunFinder RunnableFinder(Kernels kernels)
{
    switch (kernels) {
    case Kernels::Portable:
        return PortableHexRunFinder();
    case Kernels::Sse2:
        return Sse2HexRunFinder();
    case Kernels::Avx2:
        return CpuHasAvx2() ? Avx2HexRunFinder() : nullptr;
    case Kernels::Avx512:
        return CpuHasAvx512() ? Avx512HexRunFinder() : nullptr;
    }
    return nullptr;
}

// The target's plain-run loop: AVX2's from AVX2 up (AVX-512 has none of its own), the portable
// one (SSE2 where the build has it) below and where the build has no AVX2 one.
PlainRunFunction PlainRunOf(Kernels kernels, bool guid, bool internal)
{
    const PlainRunFunction avx2 = kernels >= Kernels::Avx2 ? Avx2PlainRun(guid, internal) : nullptr;
    return avx2 != nullptr ? avx2 : PortablePlainRun(guid, internal);
}

struct Runnable {
    std::array<KernelTable, std::size(kTargets)> tables;
    std::size_t count = 0;
};

const Runnable &Detected()
{
    static const Runnable runnable = [] {
        Runnable r;
        for (const Target &target : kTargets)
            if (const HexRunFinder finder = RunnableFinder(target.kernels))
                r.tables[r.count++] = { target.kernels, target.name, target.shown, finder,
                    PlainRunOf(target.kernels, true, false),
                    PlainRunOf(target.kernels, false, true),
                    PlainRunOf(target.kernels, true, true) };
        return r;
    }();
    return runnable;
}

// Null until UseKernels takes one: the fastest then.
std::atomic<const KernelTable *> gChosen { nullptr };

} // namespace

PlainRunFunction KernelTable::PlainRunFor(bool guid, bool internal) const
{
    if (guid && internal)
        return plainRunBoth;
    if (guid)
        return plainRunGuid;
    return internal ? plainRunInternal : nullptr;
}

std::span<const KernelTable> RunnableKernels()
{
    const Runnable &runnable = Detected();
    return { runnable.tables.data(), runnable.count };
}

const KernelTable &ActiveKernels()
{
    const KernelTable *const chosen = gChosen.load(std::memory_order_acquire);
    return chosen != nullptr ? *chosen : RunnableKernels().back();
}

KernelChoice UseKernels(std::string_view name)
{
    for (const Target &target : kTargets) {
        if (name != target.name)
            continue;
        for (const KernelTable &table : RunnableKernels()) {
            if (table.kernels == target.kernels) {
                gChosen.store(&table, std::memory_order_release);
                return { KernelChoice::Taken, target.shown };
            }
        }
        return { KernelChoice::Lacking, target.shown };
    }
    return { KernelChoice::Unknown, nullptr };
}

} // namespace onecid
