// The block reader and the fast path, against one read and the general per-line rules.
#include "command_line.h"
#include "converter.h"
#include "memory_streams.h"
#include "onecid/conversion.h"
#include "random_lines.h"
#include "reference.h"

#include <algorithm>
#include <cerrno>
#include <gtest/gtest.h>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace onecid;
using namespace onecid::cli;
using onecid::test::CollectingSink;
using onecid::test::CommandLine;
using onecid::test::PieceSource;
using onecid::test::RandomLine;

struct Converted {
    std::string out;
    std::string err;
    int status;
};

// Runs the whole program in memory through Run, with the input handed over in reads of the given
// piece size. Run returns before the two sinks are read, so out and err hold everything it wrote.
Converted ConvertInPieces(
    const std::vector<std::string> &args, const std::string &input, std::size_t piece)
{
    CommandLine command(args);
    PieceSource in(input, piece);
    CollectingSink out, err;
    const int status = Run(command.argc(), command.argv(), in, out, err);
    return { out.text, err.text, status };
}

// Two texts of one identifier: the internal one takes the GUID's groups in the order fourth,
// fifth, third, second, first (11d9, f4f79f2cc0e1, 94cd, 4881, a8370030) and drops the hyphens.
// Converting either gives the other, which is how the expected outputs below are written.
const std::string G = "a8370030-4881-94cd-11d9-f4f79f2cc0e1";
const std::string I = "11d9f4f79f2cc0e194cd4881a8370030";

class Pieces : public testing::TestWithParam<std::vector<std::string>> { };

TEST_P(Pieces, GiveTheOutputOfOneRead)
{
    // Boundaries fall inside lines, CR LF pairs, multi-byte characters and a long line.
    const std::string mixed = G + "\r\n" + I + "\n\nжёлтый " + G + "\r\n{" + G + "}\n"
        + std::string(70001, 'q') + "\r\n" + I + "\r\n" + G + "\n" + "\xff" + "x\r\n"
        + std::string(65536, 'w') + "\r\n" + I;
    // A line that turns long with its CR, the read (of 65538 bytes) ending between CR and LF.
    const std::string crAtLimit = std::string(65537, 'c') + "\r\n" + G + "\r\n";
    // Sizes 1 to 64 put a boundary at every place within a short line.
    std::vector<std::size_t> pieces(64);
    std::iota(pieces.begin(), pieces.end(), 1);
    // The sizes around 65536 move the boundary across the end of the long lines one byte at a
    // time. 100000 still cuts mixed in two, but takes crAtLimit, 65577 bytes, in one read.
    pieces.insert(pieces.end(), { 4095, 65535, 65536, 65537, 65538, 100000 });
    for (const std::string &input : { mixed, crAtLimit }) {
        const Converted whole = ConvertInPieces(GetParam(), input, input.size());
        for (const std::size_t piece : pieces) {
            const Converted split = ConvertInPieces(GetParam(), input, piece);
            const std::size_t size = input.size();
            // ASSERT ends the test at the first size that differs; otherwise each further size
            // could print the whole output, over 130000 bytes for mixed, again.
            ASSERT_EQ(split.out, whole.out) << "pieces of " << piece << " of " << size;
            ASSERT_EQ(split.err, whole.err) << "pieces of " << piece << " of " << size;
            ASSERT_EQ(split.status, whole.status) << "pieces of " << piece << " of " << size;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, Pieces,
    testing::Values(std::vector<std::string> {}, std::vector<std::string> { "-i" },
        std::vector<std::string> { "-g", "-s" }, std::vector<std::string> { "-t" },
        std::vector<std::string> { "--info" }));

class FastPath : public testing::TestWithParam<std::vector<std::string>> { };

TEST_P(FastPath, AgreesWithTheRulesForEachLine)
{
    // A fixed seed, so that a failure comes back on the next run.
    std::mt19937 random(7);
    std::string input;
    for (int i = 0; i < 20000; ++i)
        input += RandomLine(random);
    const Converted together = ConvertInPieces(GetParam(), input, input.size());

    // The reference takes the options as the program itself parses them, so both sides work from
    // the same settings and differ only in how the lines are converted.
    CommandLine command(GetParam());
    const std::string expected = onecid::test::ConvertLineByLine(
        ParseCommandLine(command.argc(), command.argv()).options, input);
    EXPECT_EQ(together.out, expected);
}

INSTANTIATE_TEST_SUITE_P(Modes, FastPath,
    testing::Values(std::vector<std::string> {}, std::vector<std::string> { "-i" },
        std::vector<std::string> { "-g" }, std::vector<std::string> { "-i", "-s" },
        std::vector<std::string> { "-t" }, std::vector<std::string> { "-t", "-g" },
        std::vector<std::string> { "-o", "mssql" }, std::vector<std::string> { "--upper" }));

// What -i and -g add to the cut by position: the letter case options, and each line's end (LF,
// CR LF, none for the last line) kept, whatever the read sizes.
TEST(ByPosition, KeepsLineEndsAndAppliesTheLetterCase)
{
    std::mt19937 random(11);
    const char *const alphabet = "0123456789abcdefxyzABCDEFXYZ-{} \r\xd0\xb6\xff\x80";
    const char *const ends[] = { "\n", "\r\n" };
    std::vector<std::string> lines(3000);
    std::string input;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Lengths run from 0 to 47, on both sides of the 32 and 36 characters of the two
        // identifier texts.
        lines[i].resize(random() % 48);
        // The alphabet has 37 bytes, the last four not ASCII, so the modulus reaches each of them
        // and not the closing null. It has no LF, which would split a line and put the expected
        // output out of step.
        for (char &c : lines[i])
            c = alphabet[random() % 37];
        if (lines[i].ends_with('\r'))
            lines[i].back() = 'z'; // a CR before LF belongs to the line end
        input += lines[i] + (i + 1 < lines.size() ? ends[random() % 2] : "");
    }
    // Changes ASCII letters alone: bytes such as \xd0 and \xff fall outside both ranges and stay
    // as they are.
    const auto inCase = [](std::string text, const std::string &option) {
        for (char &c : text)
            if (option == "--upper" && c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
            else if (option == "--lower" && c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        return text;
    };
    for (const std::string direction : { "-i", "-g" })
        for (const std::string option : { "--upper", "--lower" }) {
            std::string expected;
            // Walks the input beside the lines to find the end each one was given. After the last
            // line, at equals the input's size: compare sees an empty rest, and substr gives an
            // empty end instead of throwing.
            for (std::size_t at = 0, i = 0; i < lines.size(); ++i) {
                at += lines[i].size();
                const std::string end = input.substr(at, input.compare(at, 2, "\r\n") == 0 ? 2 : 1);
                at += end.size();
                // The conversion sees the line without its end, and the letter case is then
                // applied to the whole result, not just to an identifier's digits.
                expected += inCase(direction == "-i" ? onecid::GuidToInternalId(lines[i])
                                                     : onecid::InternalIdToGuid(lines[i]),
                                option)
                    + end;
            }
            // Pieces of 1 part every CR from its LF, pieces of 7 cut inside most identifiers, and
            // pieces of 4096 hold many lines at once.
            for (const std::size_t piece : { 1, 7, 4096 })
                EXPECT_EQ(ConvertInPieces({ direction, option }, input, piece).out, expected)
                    << direction << " " << option << " in pieces of " << piece;
        }
}

// A pausing input (a terminal, tail -f): what was read is written before the next read.
class PausingSource : public ByteSource {
public:
    // Keeps a reference to the sink, which must outlive this source.
    PausingSource(std::vector<std::string> pieces, const CollectingSink &out)
        : pieces_(std::move(pieces))
        , out_(out)
    {
    }
    // The size is ignored, so each piece must fit the caller's buffer. The output is recorded
    // before the check for the end, so the read that returns 0 is counted too.
    long Read(char *buffer, std::size_t) override
    {
        shown.push_back(out_.text);
        if (next_ == pieces_.size())
            return 0;
        const std::string &piece = pieces_[next_++];
        std::copy(piece.begin(), piece.end(), buffer);
        return static_cast<long>(piece.size());
    }
    std::vector<std::string> shown; ///< the output at each read

private:
    std::vector<std::string> pieces_;
    std::size_t next_ = 0;
    const CollectingSink &out_;
};

TEST(Pause, ShowsWholeLinesBeforeTheNextRead)
{
    for (const std::vector<std::string> &args :
        { std::vector<std::string> {}, std::vector<std::string> { "-t" } }) {
        CommandLine command(args);
        CollectingSink out, err;
        PausingSource in({ "id " + G + "\n", "0x" + I + "\r\n", "x" }, out);
        onecid::cli::Run(command.argc(), command.argv(), in, out, err);
        // Without options a line converts only when it is an identifier as a whole, so "id " and a
        // GUID stay as they are; -t converts inside the text. The second line gives the same in
        // both modes, its 0x dropped and its CR LF kept.
        const std::string first = args.empty() ? "id " + G + "\n" : "id " + I + "\n";
        const std::string second = first + G + "\r\n";
        // Three pieces and the read that finds the end. This must hold before the last record is
        // dropped below.
        ASSERT_EQ(in.shown.size(), 4u);
        in.shown.pop_back(); // what a line without its end shows is not decided yet
        EXPECT_EQ(in.shown, (std::vector<std::string> { "", first, second }))
            << testing::PrintToString(args);
    }
}

// A signal cuts every other read short (EINTR): each mode reads on as if none had come.
class InterruptedSource : public ByteSource {
public:
    InterruptedSource(std::string_view text, std::size_t piece)
        : in_(text, piece)
    {
    }
    long Read(char *buffer, std::size_t size) override
    {
        // The flag flips first, so the very first read fails, the second succeeds, and so on. A
        // failed read takes nothing from the inner source, so no bytes are lost if the caller
        // tries again.
        if ((interrupt_ = !interrupt_)) {
            errno = EINTR;
            return -1;
        }
        return in_.Read(buffer, size);
    }

private:
    PieceSource in_;
    bool interrupt_ = false;
};

TEST(Interrupted, ReadsGoOn)
{
    const std::string lines = G + "\r\n" + I + "\n" + I;
    const std::string text = G + "\r\nx " + I + "\n" + I;
    const std::string value = "x " + I;
    // A row is a length byte and then the value. The length must follow the conversion: "x " with
    // the internal text is 34 bytes, with the GUID 38.
    const std::string rowBinary = std::string(1, static_cast<char>(value.size())) + value;
    const std::string converted = "x " + G;
    const std::string convertedRow
        = std::string(1, static_cast<char>(converted.size())) + converted;
    // The row case holds two rows, so the second comes out right only if the reader finds exactly
    // where the first one ends.
    const struct {
        std::vector<std::string> args;
        std::string input;
        std::string expected;
    } kCases[] = {
        { {}, lines, I + "\r\n" + G + "\n" + G },
        { { "-t" }, text, I + "\r\nx " + G + "\n" + G },
        { { "-t", "--row-binary" }, rowBinary + rowBinary, convertedRow + convertedRow },
    };
    for (const auto &[args, input, expected] : kCases) {
        CommandLine command(args);
        // Pieces of 5 spread each identifier over several reads, with an interruption before each
        // of them.
        InterruptedSource in(input, 5);
        CollectingSink out, err;
        EXPECT_EQ(onecid::cli::Run(command.argc(), command.argv(), in, out, err), 0) << err.text;
        EXPECT_EQ(out.text, expected) << testing::PrintToString(args);
    }
}

} // namespace
