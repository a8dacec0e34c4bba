// Throughput of the line converter over input already in memory, per mode and shape.
#include "command_line.h"
#include "converter.h"
#include "memory_streams.h"
#include "onecid/conversion.h"
#include "options.h"

#include <benchmark/benchmark.h>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace onecid;
using namespace onecid::cli;

// The 32 hexadecimal digits of a GUID, as they stand.
std::string Hex(std::string guid)
{
    // Drops the four dashes, so 36 characters become 32 in the GUID's own order; the groups are
    // not rearranged as GuidToInternalId rearranges them.
    std::erase(guid, '-');
    return guid;
}

std::string RandomGuid(std::mt19937 &random)
{
    std::string guid = "00000000-0000-0000-0000-000000000000";
    // The template fixes the length and the dash positions; only its 32 zeros are overwritten, one
    // draw from random for each.
    for (char &c : guid)
        if (c != '-')
            c = "0123456789abcdef"[random() % 16];
    return guid;
}

// 100 000 lines made by line(random, guid).
template <class Line> std::string Lines(Line line)
{
    // Seeded anew on every call, so each set of lines below is built from the same 100 000 GUIDs
    // in the same order and the sets differ only in shape.
    std::mt19937 random(1);
    std::string text;
    for (int i = 0; i < 100000; ++i)
        text += line(RandomGuid(random));
    return text;
}

// Parses args as the program's command line, then converts the whole input once per iteration.
// Parsing and building the converter stay outside the timed loop.
void Convert(
    benchmark::State &state, const std::vector<std::string> &args, const std::string &input)
{
    onecid::test::CommandLine command(args);
    const Options options = ParseCommandLine(command.argc(), command.argv()).options;
    const LineConverter converter(options);
    onecid::test::NullSink sink;
    StreamConverter stream;
    for (auto _ : state) {
        // A pass reads its source to the end, so each iteration needs a new one.
        onecid::test::PieceSource in(input);
        Output out(sink), err(sink);
        Reporter reporter(err);
        benchmark::DoNotOptimize(options.inText
                ? stream.ConvertText(TextScanner(ScanOptionsFor(options)), in, out, reporter)
                : stream.ConvertLines(converter, in, out, reporter));
    }
    // Counts input bytes, not output: guids has 37 bytes a line, so one iteration adds 3,700,000.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}

const std::string guids = Lines([](const std::string &g) { return g + "\n"; });
const std::string internals
    = Lines([](const std::string &g) { return onecid::GuidToInternalId(g) + "\n"; });
const std::string crlfGuids = Lines([](const std::string &g) { return g + "\r\n"; });
const std::string bracedGuids = Lines([](const std::string &g) { return "{" + g + "}\n"; });
const std::string sqlText = Lines([](const std::string &g) {
    return "exec sp_executesql N'SELECT T1._IDRRef FROM dbo._Reference42 T1 WHERE T1._IDRRef = "
           "@P1', "
           "@P1 = 0x"
        + Hex(g) + "\n";
});

} // namespace

BENCHMARK_CAPTURE(Convert, toInternal, { "-i" }, guids);
BENCHMARK_CAPTURE(Convert, toGuid, { "-g" }, internals);
BENCHMARK_CAPTURE(Convert, autoGuids, {}, guids);
BENCHMARK_CAPTURE(Convert, autoInternals, {}, internals);
BENCHMARK_CAPTURE(Convert, autoCrLf, {}, crlfGuids);
BENCHMARK_CAPTURE(Convert, autoBraces, {}, bracedGuids);
// The macro is variadic, so the comma inside the braces reaches the call intact.
BENCHMARK_CAPTURE(Convert, autoMsSqlOutput, { "-o", "mssql" }, guids);
BENCHMARK_CAPTURE(Convert, inTextGuids, { "-t" }, guids);
BENCHMARK_CAPTURE(Convert, inTextSql, { "-t" }, sqlText);
BENCHMARK_CAPTURE(Convert, info, { "--info" }, guids);
