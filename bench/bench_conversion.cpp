#include "onecid/conversion.h"
#include "onecid/scan.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

const std::string asciiGuid = "a8370030-4881-94cd-11d9-f4f79f2cc0e1";
const std::string asciiInternal = "11d9f4f79f2cc0e194cd4881a8370030";
// 11 characters against 36 or 32, so in both directions some cuts fall past the end.
const std::string shortText = "a8370030-48";
// Cyrillic letters take two bytes each, so every cut needs the character table.
const std::string nonAsciiGuid = "а8370030-4881-94cd-11d9-f4f79f2cc0еж";
const std::string nonAsciiInternal = "11d9f4f79f2cc0e194cd4881а837003ж";

void guidToInternal(benchmark::State &state, const std::string &input)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(onecid::GuidToInternalId(input));
}

void internalToGuid(benchmark::State &state, const std::string &input)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(onecid::InternalIdToGuid(input));
}

} // namespace

BENCHMARK_CAPTURE(guidToInternal, ascii, asciiGuid);
BENCHMARK_CAPTURE(guidToInternal, short, shortText);
BENCHMARK_CAPTURE(guidToInternal, non_ascii, nonAsciiGuid);
BENCHMARK_CAPTURE(internalToGuid, ascii, asciiInternal);
BENCHMARK_CAPTURE(internalToGuid, short, shortText);
BENCHMARK_CAPTURE(internalToGuid, non_ascii, nonAsciiInternal);

namespace {

// A row of a log or a table cell: the case where a call's own cost shows.
const std::string shortRow = "ref=0x11d9f4f79f2cc0e194cd4881a8370030 at 12:00";

void replaceInText(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(onecid::ReplaceInText(shortRow));
}

// The same through one scanner kept for every row, into a string kept too.
void keptScanner(benchmark::State &state)
{
    onecid::TextScanner scanner;
    std::string out;
    for (auto _ : state) {
        out.clear();
        scanner.Feed(shortRow, out);
        scanner.Finish(out);
        benchmark::DoNotOptimize(out.data());
    }
}

} // namespace

BENCHMARK(replaceInText);
BENCHMARK(keptScanner);
