// Throughput of the in-text converter over text already in memory, fed in the stream's blocks,
// and of its candidate finder alone.
#include "cpu.h"
#include "in_text.h"
#include "log_corpus.h"
#include "memory_streams.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <string>

namespace {

using namespace onecid;
using namespace onecid::cli;

// Handed to the benchmarks as a function, not as a string: the text is built on the first call,
// before that benchmark's timed loop, and not at all if no benchmark that uses it runs.
const std::string &Log()
{
    static const std::string text = onecid::bench::LogLines(50000);
    return text;
}

const std::string &MixedLog()
{
    // At about 250 bytes a line, 90000 lines come to some 22.5 MB, about the same as Log's 50000
    // lines of 450.
    static const std::string text
        = onecid::bench::LogLines(90000, 1, onecid::bench::LogProfile::Mixed);
    return text;
}

const std::string &IdentifierList()
{
    // One line, as a query's long IN (...) list: references and their text.
    static const std::string text = [] {
        std::string s = "WHERE T1._IDRRef IN (";
        const std::string log = onecid::bench::LogLines(20000);
        // 34 characters are the 0x and 32 digits; the search goes on after them, so no literal is
        // taken twice.
        for (std::size_t at = log.find("0x"); at != std::string::npos; at = log.find("0x", at + 34))
            s += log.substr(at, 34) + ", ";
        // The closing 0x00 follows the last comma and space, so the list ends in an element.
        return s + "0x00)\n";
    }();
    return text;
}

// True when this build has the finder and this CPU runs it.
bool Runs(HexRunFinder finder)
{
    // Compares function addresses, so a finder that no runnable table lists gives false and its
    // caller never calls it.
    const std::span<const KernelTable> runnable = RunnableKernels();
    return std::any_of(runnable.begin(), runnable.end(),
        [finder](const KernelTable &k) { return k.findHexRuns == finder; });
}

void InText(
    benchmark::State &state, HexRunFinder finder, OutputForm form, const std::string &(*text)())
{
    // Must come before the finder is used: instructions the CPU lacks would end the whole process,
    // while a skip lets the other benchmarks go on.
    if (!Runs(finder)) {
        state.SkipWithError("not built for this CPU");
        return;
    }
    const std::string &input = text();
    constexpr std::size_t kBlock = 256 * 1024;
    onecid::test::NullSink sink;
    Output out(sink);
    // One converter serves every iteration; Finish closes the text at the end of each pass, before
    // the next pass feeds it from the start again.
    InTextConverter converter(true, true, form, LetterCase::AsTyped, finder);
    for (auto _ : state) {
        // Blocks are cut by size alone, so an identifier may lie across two Feed calls. The last
        // block is what remains: 600,000 bytes would go in as 262,144, 262,144 and 75,712.
        for (std::size_t at = 0; at < input.size(); at += kBlock)
            converter.Feed(std::string_view(input).substr(at, kBlock), out);
        converter.Finish(out);
        // Hands over what is still buffered, so that each pass pays for its own output.
        out.Flush();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}

// The candidate finder alone, over the whole text, as the converter asks it: many at a time,
// going on after the digits of the last one.
void Find(benchmark::State &state, HexRunFinder finder, const std::string &(*text)())
{
    if (!Runs(finder)) {
        state.SkipWithError("not built for this CPU");
        return;
    }
    const std::string &input = text();
    const char *const end = input.data() + input.size();
    constexpr std::size_t kRoom = 1024; // the converter's
    const char *found[kRoom];
    std::size_t candidates = 0;
    for (auto _ : state) {
        for (const char *p = input.data();;) {
            const std::size_t count = finder(p, end, found, kRoom);
            candidates += count;
            // Room left in the array means the finder reached the end of the text. A full array
            // may hide more candidates, so the search goes on.
            if (count < kRoom)
                break;
            // Starting one past the last candidate guarantees progress, and skipping its remaining
            // digits keeps the tail of the same run from being looked at as a new one. The test
            // against end comes first, so no byte beyond the text is read.
            for (p = found[kRoom - 1] + 1; p < end && IsHexDigit(*p);)
                ++p;
        }
        // The total grows over all iterations and is not reported; it only keeps the finder's
        // calls from being optimised away.
        benchmark::DoNotOptimize(candidates);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}

} // namespace

BENCHMARK_CAPTURE(Find, logAvx512, Avx512HexRunFinder(), Log);
BENCHMARK_CAPTURE(Find, logAvx2, Avx2HexRunFinder(), Log);
BENCHMARK_CAPTURE(Find, logSse2, Sse2HexRunFinder(), Log);
BENCHMARK_CAPTURE(Find, mixedAvx512, Avx512HexRunFinder(), MixedLog);
BENCHMARK_CAPTURE(Find, mixedAvx2, Avx2HexRunFinder(), MixedLog);
BENCHMARK_CAPTURE(Find, mixedSse2, Sse2HexRunFinder(), MixedLog);
BENCHMARK_CAPTURE(InText, logAvx512, Avx512HexRunFinder(), OutputForm::Other, Log);
BENCHMARK_CAPTURE(InText, logAvx2, Avx2HexRunFinder(), OutputForm::Other, Log);
BENCHMARK_CAPTURE(InText, logSse2, Sse2HexRunFinder(), OutputForm::Other, Log);
BENCHMARK_CAPTURE(InText, logPortable, PortableHexRunFinder(), OutputForm::Other, Log);
BENCHMARK_CAPTURE(InText, mixedAvx512, Avx512HexRunFinder(), OutputForm::Other, MixedLog);
BENCHMARK_CAPTURE(InText, mixedAvx2, Avx2HexRunFinder(), OutputForm::Other, MixedLog);
BENCHMARK_CAPTURE(InText, mixedSse2, Sse2HexRunFinder(), OutputForm::Other, MixedLog);
BENCHMARK_CAPTURE(InText, mixedPortable, PortableHexRunFinder(), OutputForm::Other, MixedLog);
// This run and the next take the finder from ActiveKernels, as they vary the output form and the
// shape of the text, not the finder.
BENCHMARK_CAPTURE(InText, logToMsSql, ActiveKernels().findHexRuns, OutputForm::MsSql, Log);
BENCHMARK_CAPTURE(
    InText, identifierList, ActiveKernels().findHexRuns, OutputForm::Other, IdentifierList);
