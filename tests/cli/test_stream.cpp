// The block reader and the fast path, against one read and the general per-line rules.
#include "command_line.h"
#include "converter.h"
#include "memory_streams.h"
#include "onecid/conversion.h"
#include "plain_run.h"
#include "reference.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace onecid::cli;
using onecid::test::CommandLine;
using onecid::test::PieceSource;
using onecid::test::StringSink;

struct Converted {
    std::string out;
    std::string err;
    int status;
};

Converted ConvertInPieces(
    const std::vector<std::string> &args, const std::string &input, std::size_t piece)
{
    CommandLine command(args);
    PieceSource in(input, piece);
    StringSink out, err;
    const int status = Run(command.argc(), command.argv(), in, out, err);
    return { out.text, err.text, status };
}

const std::string G = "a8370030-4881-94cd-11d9-f4f79f2cc0e1";
const std::string I = "11d9f4f79f2cc0e194cd4881a8370030";

class Pieces : public testing::TestWithParam<std::vector<std::string>> { };

TEST_P(Pieces, GiveTheOutputOfOneRead)
{
    // Boundaries fall inside lines, CR LF pairs, multi-byte characters and a long line.
    const std::string input = G + "\r\n" + I + "\n\nжёлтый " + G + "\r\n{" + G + "}\n"
        + std::string(70001, 'q') + "\r\n" + I + "\r\n" + G + "\n" + "\xff" + "x\r\n"
        + std::string(65536, 'w') + "\r\n" + I;
    const Converted whole = ConvertInPieces(GetParam(), input, input.size());
    std::vector<std::size_t> pieces(64);
    std::iota(pieces.begin(), pieces.end(), 1);
    pieces.insert(pieces.end(), { 4095, 65535, 65536, 65537, 65538, 100000 });
    for (const std::size_t piece : pieces) {
        const Converted split = ConvertInPieces(GetParam(), input, piece);
        ASSERT_EQ(split.out, whole.out) << "pieces of " << piece;
        ASSERT_EQ(split.err, whole.err) << "pieces of " << piece;
        ASSERT_EQ(split.status, whole.status) << "pieces of " << piece;
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, Pieces,
    testing::Values(std::vector<std::string> {}, std::vector<std::string> { "-i" },
        std::vector<std::string> { "-g", "-s" }, std::vector<std::string> { "-t" },
        std::vector<std::string> { "--info" }));

// Lines near the canonical shapes, so that the fast path must take exactly the lines the
// general rules convert.
std::string RandomLine(std::mt19937 &random)
{
    const char *const alphabet = "0123456789abcdefABCDEF-{}x:g \r\xd0\xb6";
    std::string line = random() % 2 ? G : I;
    for (char &c : line)
        if (random() % 2 == 0)
            c = "0123456789abcdefABCDEF"[random() % 22];
    const unsigned edits = random() % 4 == 0 ? random() % 3 : 0;
    for (unsigned i = 0; i < edits; ++i) {
        const std::size_t at = random() % (line.size() + 1);
        const char c = alphabet[random() % 30];
        switch (random() % 3) {
        case 0:
            line.insert(line.begin() + static_cast<std::ptrdiff_t>(at), c);
            break;
        case 1:
            if (at < line.size())
                line.erase(at, 1);
            break;
        default:
            if (at < line.size())
                line[at] = c;
        }
    }
    return line + (random() % 4 == 0 ? "\r\n" : "\n");
}

class FastPath : public testing::TestWithParam<std::vector<std::string>> { };

TEST_P(FastPath, AgreesWithTheRulesForEachLine)
{
    std::mt19937 random(7);
    std::string input;
    for (int i = 0; i < 20000; ++i)
        input += RandomLine(random);
    const Converted together = ConvertInPieces(GetParam(), input, input.size());

    CommandLine command(GetParam());
    const LineConverter converter(ParseCommandLine(command.argc(), command.argv()).options);
    const std::string expected = onecid::test::ConvertLineByLine(converter, input);
    EXPECT_EQ(together.out, expected);
}

INSTANTIATE_TEST_SUITE_P(Modes, FastPath,
    testing::Values(std::vector<std::string> {}, std::vector<std::string> { "-i" },
        std::vector<std::string> { "-g" }, std::vector<std::string> { "-i", "-s" },
        std::vector<std::string> { "-t" }, std::vector<std::string> { "-t", "-g" },
        std::vector<std::string> { "-o", "mssql" }, std::vector<std::string> { "--upper" }));

TEST(PlainRun, Avx2AgreesWithPortable)
{
    std::mt19937 random(3);
    std::string input;
    for (int i = 0; i < 20000; ++i)
        input += RandomLine(random);
    for (const auto &[guid, internal] :
        { std::pair(true, true), { true, false }, { false, true } }) {
        const PlainRunFunction avx2 = Avx2PlainRun(guid, internal);
        if (avx2 == nullptr || !__builtin_cpu_supports("avx2"))
            GTEST_SKIP() << "no AVX2 here";
        const PlainRunFunction portable = PortablePlainRun(guid, internal);
        std::string a(80, '\0'), b(80, '\0');
        for (const char *p = input.data(), *end = p + input.size(); p < end;) {
            PlainRun x { p, a.data(), 0 }, y { p, b.data(), 0 };
            avx2(x, end, a.data() + a.size());
            portable(y, end, b.data() + b.size());
            ASSERT_EQ(x.in, y.in) << "at byte " << p - input.data();
            ASSERT_EQ(x.lines, y.lines);
            ASSERT_EQ(a.substr(0, static_cast<std::size_t>(x.out - a.data())),
                b.substr(0, static_cast<std::size_t>(y.out - b.data())));
            p = x.in == p
                ? static_cast<const char *>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)))
                    + 1
                : x.in;
        }
    }
}

TEST(ByPosition, MatchesTheLibrary)
{
    std::mt19937 random(11);
    const char *const alphabet = "0123456789abcdef-{} \xd0\xb6\xff\x80";
    for (int i = 0; i < 5000; ++i) {
        std::string text(random() % 48, ' ');
        for (char &c : text)
            c = alphabet[random() % 24];
        const std::string arg = text.empty() || text[0] == '-' ? "x" + text : text;
        EXPECT_EQ(ConvertInPieces({ "-i", arg }, "", 0).out, onecid::GuidToInternalId(arg) + "\n");
        EXPECT_EQ(ConvertInPieces({ "-g", arg }, "", 0).out, onecid::InternalIdToGuid(arg) + "\n");
    }
}

} // namespace
