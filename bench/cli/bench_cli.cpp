// Throughput of the line converter over input already in memory, per mode and shape.
#include "converter.h"
#include "onecid/conversion.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace onecid::cli;

class NullSink : public ByteSink {
public:
    bool Write(const char *, std::size_t) override { return true; }
};

class MemorySource : public ByteSource {
public:
    explicit MemorySource(const std::string &text)
        : text_(text)
    {
    }
    long Read(char *buffer, std::size_t size) override
    {
        const std::size_t n = std::min(size, text_.size() - at_);
        std::memcpy(buffer, text_.data() + at_, n);
        at_ += n;
        return static_cast<long>(n);
    }

private:
    const std::string &text_;
    std::size_t at_ = 0;
};

std::string RandomGuid(std::mt19937 &random)
{
    std::string guid = "00000000-0000-0000-0000-000000000000";
    for (char &c : guid)
        if (c != '-')
            c = "0123456789abcdef"[random() % 16];
    return guid;
}

// 100 000 lines made by line(random, guid).
template <class Line> std::string Lines(Line line)
{
    std::mt19937 random(1);
    std::string text;
    for (int i = 0; i < 100000; ++i)
        text += line(RandomGuid(random));
    return text;
}

void Convert(benchmark::State &state, std::vector<std::string> args, const std::string &input)
{
    args.insert(args.begin(), "onecid");
    std::vector<char *> argv;
    for (std::string &arg : args)
        argv.push_back(arg.data());
    const LineConverter converter(
        ParseCommandLine(static_cast<int>(argv.size()), argv.data()).options);
    NullSink sink;
    for (auto _ : state) {
        MemorySource in(input);
        Output out(sink), err(sink);
        Reporter reporter(err);
        benchmark::DoNotOptimize(ConvertStream(converter, in, out, reporter));
    }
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
        + g.substr(0, 8) + g.substr(9, 4) + g.substr(14, 4) + g.substr(19, 4) + g.substr(24) + "\n";
});

} // namespace

BENCHMARK_CAPTURE(Convert, toInternal, { "-i" }, guids);
BENCHMARK_CAPTURE(Convert, toGuid, { "-g" }, internals);
BENCHMARK_CAPTURE(Convert, autoGuids, {}, guids);
BENCHMARK_CAPTURE(Convert, autoInternals, {}, internals);
BENCHMARK_CAPTURE(Convert, autoCrLf, {}, crlfGuids);
BENCHMARK_CAPTURE(Convert, autoBraces, {}, bracedGuids);
BENCHMARK_CAPTURE(Convert, autoMsSqlOutput, { "-o", "mssql" }, guids);
BENCHMARK_CAPTURE(Convert, inTextGuids, { "-t" }, guids);
BENCHMARK_CAPTURE(Convert, inTextSql, { "-t" }, sqlText);
BENCHMARK_CAPTURE(Convert, info, { "--info" }, guids);
