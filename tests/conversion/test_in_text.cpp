// The in-text converter: its rules by example, its finders against each other and against the
// rules applied line by line, in pieces of every size; and each kernel table's plain-run loops.
#include "cpu.h"
#include "in_text.h"
#include "in_text_reference.h"
#include "memory_streams.h"
#include "onecid/scan.h"
#include "random_lines.h"
#include "word_char.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace onecid;
using namespace onecid::cli;

using Finder = KernelTable;

// The finders this build and CPU can run.
std::span<const KernelTable> Finders()
{
    return RunnableKernels();
}

struct Settings {
    bool guid = true;
    bool internal = true;
    OutputForm form = OutputForm::Other;
    LetterCase letterCase = LetterCase::AsTyped;
};

// Feeds text in pieces of the given size (0: all at once) and ends the input.
std::string Convert(
    const std::string &text, std::size_t piece, HexRunFinder finder, const Settings &s = {})
{
    std::string converted;
    StringSink out(converted);
    InTextConverter converter(s.guid, s.internal, s.form, s.letterCase, finder);
    if (piece == 0)
        piece = text.size() + 1;
    for (std::size_t at = 0; at < text.size(); at += piece)
        converter.Feed(std::string_view(text).substr(at, piece), out);
    converter.Finish(out);
    out.Flush();
    return converted;
}

const std::string G = "a8370030-4881-94cd-11d9-f4f79f2cc0e1";
const std::string I = "11d9f4f79f2cc0e194cd4881a8370030";

struct Case {
    std::string input;
    std::string expected;
    Settings settings = {};
};

class Rules : public testing::TestWithParam<Case> { };

TEST_P(Rules, ReplaceTheTokensOnly)
{
    const Case &c = GetParam();
    EXPECT_EQ(ConvertInTextByLines(c.input, c.settings.guid, c.settings.internal, c.settings.form,
                  c.settings.letterCase),
        c.expected)
        << "by lines";
    for (const Finder &finder : Finders())
        for (const std::size_t piece : { 0, 1, 7, 33 })
            EXPECT_EQ(Convert(c.input, piece, finder.findHexRuns, c.settings), c.expected)
                << finder.shown << ", pieces of " << piece;
    // The public scan, whole and in pieces, one scanner for two texts in a row.
    const ScanOptions options { c.settings.guid, c.settings.internal, c.settings.form,
        c.settings.letterCase };
    EXPECT_EQ(ReplaceInText(c.input, options), c.expected) << "ReplaceInText";
    TextScanner scanner(options);
    for (int text = 0; text < 2; ++text) {
        std::string out;
        for (std::size_t at = 0; at < c.input.size(); at += 5)
            scanner.Feed(std::string_view(c.input).substr(at, 5), out);
        scanner.Finish(out);
        EXPECT_EQ(out, c.expected) << "TextScanner in pieces of 5, text " << text;
    }
}

const Settings kToMsSql { true, true, OutputForm::MsSql, LetterCase::AsTyped };
const Settings kGuidsUpper { true, false, OutputForm::Other, LetterCase::Upper };
const Settings kInternalOnly { false, true, OutputForm::Other, LetterCase::AsTyped };
const Settings kToPg { true, true, OutputForm::Pg, LetterCase::AsTyped };
const Settings kToPgUpper { true, true, OutputForm::Pg, LetterCase::Upper };
const Settings kToMsSqlLower { true, true, OutputForm::MsSql, LetterCase::Lower };
const std::string kPgUpper = "\\x11D9F4F79F2CC0E194CD4881A8370030";

INSTANTIATE_TEST_SUITE_P(Tokens, Rules,
    testing::Values(Case { "", "" }, Case { G, I }, Case { I, G },
        Case { "id=" + G + ", ref " + I + ".", "id=" + I + ", ref " + G + "." },
        Case { "WHERE T1._IDRRef = 0x" + I + " OR 0X" + I, "WHERE T1._IDRRef = " + G + " OR " + G },
        Case { "'\\x" + I + "'", "'" + G + "'" }, Case { "\\\\x" + I, G },
        Case { "E'\\\\x" + I + "'", "E'" + G + "'" }, Case { "a\\\\x" + I, "a\\" + G },
        Case { "\\\\\\x" + I, "\\" + G }, Case { "guid'" + G + "'", "guid'" + I + "'" },
        // A token is a whole run of word characters.
        Case { "a\\x" + I, "a\\x" + I }, Case { "_" + I, "_" + I }, Case { I + "0", I + "0" },
        Case { "x" + I, "x" + I }, Case { "00x" + I, "00x" + I }, Case { G + "a", G + "a" },
        Case { "0" + G, "0" + G }, Case { G + "-" + G, I + "-" + I },
        Case { "-" + I + "-", "-" + G + "-" },
        Case { G.substr(0, 35) + "-" + I, G.substr(0, 35) + "-" + G }, Case { I + I, I + I },
        Case { G.substr(0, 35), G.substr(0, 35) },
        // Letters, marks and digits of any script are word characters; punctuation is not.
        Case { "Ссылка" + I, "Ссылка" + I }, Case { I + "я", I + "я" }, Case { "é" + G, "é" + G },
        Case { I + "\xcc\x81", I + "\xcc\x81" }, Case { "\xd9\xa3" + I, "\xd9\xa3" + I },
        Case { "\xe4\xb8\xad" + I, "\xe4\xb8\xad" + I }, Case { "«" + I + "»", "«" + G + "»" },
        Case { "—" + G + "–", "—" + I + "–" },
        Case { "\xc2\xa0" + I + "\xc2\xa0", "\xc2\xa0" + G + "\xc2\xa0" },
        Case { "я\\x" + I, "я\\x" + I }, Case { "«\\x" + I, "«" + G },
        // Bytes of no character are no word characters.
        Case { "\xff" + I + "\xd0", "\xff" + G + "\xd0" }, Case { "\x80" + I, "\x80" + G },
        // Line ends are boundaries.
        Case { I + "\r\n" + G + "\n0x" + I, G + "\r\n" + I + "\n" + G },
        Case { "x\n\\x" + I, "x\n" + G },
        // Forms, letter case and direction.
        Case { G + " " + I, "0x11D9F4F79F2CC0E194CD4881A8370030 0x11D9F4F79F2CC0E194CD4881A8370030",
            kToMsSql },
        Case { G + " " + I, "11D9F4F79F2CC0E194CD4881A8370030 " + I, kGuidsUpper },
        Case { G + " " + I, G + " " + G, kInternalOnly },
        // A literal written as a \x literal keeps the escaping of its backslash; other forms
        // replace the whole token.
        Case { "E'\\\\x" + I + "'::bytea, '\\x" + I + "', 0x" + I + ", " + G,
            "E'\\\\x" + I + "'::bytea, '\\x" + I + "', \\x" + I + ", \\x" + I, kToPg },
        Case { "E'\\\\X" + I + "', \\\\\\x" + I, "E'\\" + kPgUpper + "', \\\\" + kPgUpper,
            kToPgUpper },
        Case { "E'\\\\x" + I + "'", "E'0x" + I + "'", kToMsSqlLower },
        Case { "E'\\\\x" + I + "', " + G, "E'" + G + "', " + G, kInternalOnly }));

TEST(WordCharacters, FollowUnicode)
{
    for (const char32_t c : { U'a', U'Z', U'5', U'_', U'ж', U'Ё', U'é', U'\u0301', U'\u0663', U'中',
             U'\u203F', U'\U0001D400' })
        EXPECT_TRUE(IsWordCodePoint(c)) << static_cast<unsigned>(c);
    for (const char32_t c : { U' ', U'-', U'\\', U'«', U'»', U'—', U'\u00A0', U'\u2028', U'€',
             U'\u00B2', U'\U0010FFFF' })
        EXPECT_FALSE(IsWordCodePoint(c)) << static_cast<unsigned>(c);
}

// Random text rich in near-identifiers, with the finders' 64-byte blocks falling everywhere.
std::string RandomText(std::mt19937 &random, std::size_t pieces)
{
    static const std::vector<std::string> kParts { G, I, "0x" + I, "\\x" + I, "0X", "\\", "x", "-",
        "--", " ", "\n", "\r\n", "0", "a", "F", "g", "_", "я", "«", "\xc2\xa0", "\xcc\x81", "\xff",
        "\xd0", "中", "\xf0\x9d\x90\x80", G.substr(0, 20), I.substr(0, 17),
        "0123456789abcdefABCDEF" };
    std::string text;
    for (std::size_t i = 0; i < pieces; ++i)
        text += kParts[random() % kParts.size()];
    return text;
}

TEST(Finders, AgreeWithTheRulesByLinesInPiecesOfEverySize)
{
    std::mt19937 random(8);
    for (int round = 0; round < 40; ++round) {
        const std::string text = RandomText(random, 200);
        const Settings s { round % 5 != 1, round % 5 != 2, OutputForm::Other, LetterCase::AsTyped };
        const std::string expected = ConvertInTextByLines(text, s.guid, s.internal);
        for (const Finder &finder : Finders())
            for (std::size_t piece = 0; piece <= 130; ++piece)
                ASSERT_EQ(Convert(text, piece, finder.findHexRuns, s), expected)
                    << finder.shown << ", pieces of " << piece << ", round " << round;
        // The \x literals, whose escaping a token keeps, in the letter case asked for.
        if (round % 4 != 0)
            continue;
        const Settings pg { true, true, OutputForm::Pg,
            round % 8 == 0 ? LetterCase::Upper : LetterCase::AsTyped };
        const std::string expectedPg
            = ConvertInTextByLines(text, true, true, pg.form, pg.letterCase);
        for (const Finder &finder : Finders())
            for (const std::size_t piece : { 0, 1, 2, 3, 37, 64, 65 })
                ASSERT_EQ(Convert(text, piece, finder.findHexRuns, pg), expectedPg)
                    << finder.shown << ", pieces of " << piece << ", round " << round << ", pg";
    }
}

// Every candidate a finder reports from from to end, in order, asking for room at a time and
// going on after the digits of the last one.
std::vector<std::ptrdiff_t> Candidates(
    HexRunFinder find, const char *from, const char *end, std::size_t room)
{
    std::vector<std::ptrdiff_t> all;
    std::vector<const char *> found(room);
    for (const char *p = from;;) {
        const std::size_t count = find(p, end, found.data(), room);
        for (std::size_t i = 0; i < count; ++i)
            all.push_back(found[i] - from);
        if (count < room)
            return all;
        for (p = found[room - 1] + 1; p < end && IsHexDigit(*p);)
            ++p;
    }
}

TEST(Finders, ReportTheCandidatesOfTheByteLoopAtEveryAlignment)
{
    // Near misses of every kind: digits and dashes in runs around 32 and around the pattern's
    // groups, with the 64-byte blocks of the vector loops starting at every byte of them.
    const std::vector<std::string> parts { G, I, I.substr(0, 31), I + "a", G.substr(0, 35), G + "0",
        "-", "--", "0x", " ", "g", "\xff", "\xd0", "a", "F", "9", "1234-5678", I.substr(0, 16),
        G.substr(9), G.substr(0, 8) + "-" + G.substr(0, 8), "\\x", std::string(1, '\0') };
    std::mt19937 random(15);
    for (int round = 0; round < 60; ++round) {
        std::string text;
        while (text.size() < 700) {
            if (round % 3 == 0) // bytes of every value, from each class
                text += static_cast<char>(random() % 256);
            else
                text += parts[random() % parts.size()];
        }
        for (const Finder &finder : Finders()) {
            for (std::size_t offset = 0; offset < 64; ++offset) {
                for (const std::size_t cut : { 0, 1, 35, 36, 63, 64, 65 }) {
                    const char *from = text.data() + offset;
                    const char *end = text.data() + text.size() - cut;
                    const std::vector<std::ptrdiff_t> expected
                        = Candidates(PortableHexRunFinder(), from, end, 1000);
                    // 13 and 64: room that runs out within a step of the 256-byte finder.
                    for (const std::size_t room : { 1, 2, 13, 64, 1000 })
                        ASSERT_EQ(Candidates(finder.findHexRuns, from, end, room), expected)
                            << finder.shown << ", round " << round << ", from " << offset
                            << ", end cut by " << cut << ", room " << room;
                }
            }
        }
    }
}

TEST(Finders, ReportTheCandidatesThatEndTheText)
{
    // A candidate that ends the text, or ends it but for a few bytes, with the text's end at
    // every distance from the end of a step of the vector loops.
    for (const std::string &id : { G, I }) {
        for (std::size_t lead = 0; lead < 600; ++lead) {
            for (std::size_t trail = 0; trail <= 5; ++trail) {
                std::string text = std::string(lead, 'q') + id + std::string(trail, ' ');
                if (lead > 0)
                    text[lead - 1] = ' ';
                const char *const end = text.data() + text.size();
                const std::vector<std::ptrdiff_t> expected { static_cast<std::ptrdiff_t>(lead) };
                for (const Finder &finder : Finders())
                    for (const std::size_t room : { 1, 64 })
                        ASSERT_EQ(Candidates(finder.findHexRuns, text.data(), end, room), expected)
                            << finder.shown << ", " << id.size() << " bytes after " << lead
                            << " and before " << trail << ", room " << room;
            }
        }
    }
}

TEST(Finders, FindIdentifiersAtEveryOffset)
{
    // Each shape after each length of lead-in, so that it meets every block and piece boundary.
    for (const std::string &id : { G, I, "0x" + I, "\\x" + I }) {
        for (std::size_t lead = 0; lead < 140; ++lead) {
            std::string text = std::string(lead, lead % 3 ? 'q' : 'f') + id
                + (lead % 2 ? "\n" : " ")
                // Text after it too, so that a block's scan decides it, not the input's end.
                + std::string(lead % 5 * 20, 'q');
            if (lead > 0)
                text[lead - 1] = ' ';
            const std::string expected = ConvertInTextByLines(text, true, true);
            ASSERT_NE(expected, text);
            for (const Finder &finder : Finders())
                for (const std::size_t piece : { 0, 1, 2, 3, 5, 31, 32, 33, 63, 64, 65, 100 })
                    ASSERT_EQ(Convert(text, piece, finder.findHexRuns), expected)
                        << finder.shown << ", lead " << lead << ", pieces of " << piece;
        }
    }
}

TEST(Finders, ConvertListsOfIdentifiersOneALine)
{
    // Runs of bare lines, broken by CR LF, a longer token, text and an uppercase GUID.
    std::mt19937 random(3);
    const std::vector<std::string> lines { G, I, G, I, G + "\r", I + "0", "x " + G,
        "A8370030-4881-94CD-11D9-F4F79F2CC0E1", "" };
    std::string text = "\n";
    for (int i = 0; i < 3000; ++i)
        text += lines[random() % lines.size()] + "\n";
    const std::string expected = ConvertInTextByLines(text, true, true);
    for (const Finder &finder : Finders())
        for (const std::size_t piece : { 0, 1, 37, 38, 4096 })
            ASSERT_EQ(Convert(text, piece, finder.findHexRuns), expected)
                << finder.shown << ", pieces of " << piece;
    const Settings guidsOnly { true, false, OutputForm::Other, LetterCase::AsTyped };
    EXPECT_EQ(Convert(text, 0, ActiveKernels().findHexRuns, guidsOnly),
        ConvertInTextByLines(text, true, false));
}

TEST(LongLines, AreConvertedInFull)
{
    // 10 MB in one line, read in blocks as the stream loop reads it.
    std::string line, expected;
    while (line.size() < 10'000'000) {
        line += "'" + G + "', 0x" + I + ", ";
        expected += "'" + I + "', " + G + ", ";
    }
    for (const Finder &finder : Finders())
        ASSERT_EQ(Convert(line + "\n", 256 * 1024, finder.findHexRuns), expected + "\n")
            << finder.shown;
}

// Each table's plain-run loops, shape by shape, take the lines that the portable loop of that shape
// takes and write the same: a table wired to the wrong shape or target fails here.
TEST(KernelTables, PlainRunsAgreeWithPortableShapeByShape)
{
    ASSERT_EQ(Finders().front().kernels, Kernels::Portable);
    std::mt19937 random(5);
    const std::vector<std::string> lines { G, I, "A8370030-4881-94CD-11D9-F4F79F2CC0E1", I + "0",
        G.substr(1), "x" + I.substr(1), "" };
    std::string text;
    for (int i = 0; i < 20000; ++i)
        text += lines[random() % lines.size()] + "\n";
    // And lines a few edits from the shapes, some ending in CR LF.
    for (int i = 0; i < 20000; ++i)
        text += onecid::test::RandomLine(random);
    for (std::size_t at = 1; at < Finders().size(); ++at)
        ASSERT_GT(Finders()[at].kernels, Finders()[at - 1].kernels);
    for (const Finder &table : Finders()) {
        EXPECT_EQ(table.PlainRunFor(false, false), nullptr) << table.shown;
        for (const auto &[guid, internal] :
            { std::pair(true, false), { false, true }, { true, true } }) {
            const PlainRunFunction tested = table.PlainRunFor(guid, internal);
            const PlainRunFunction portable = PortablePlainRun(guid, internal);
            ASSERT_NE(tested, nullptr) << table.shown;
            std::string a(200, '\0'), b(200, '\0');
            for (const char *p = text.data(), *end = p + text.size(); p < end;) {
                PlainRun x { p, a.data(), 0 }, y { p, b.data(), 0 };
                tested(x, end, a.data() + a.size());
                portable(y, end, b.data() + b.size());
                ASSERT_EQ(x.in, y.in)
                    << table.shown << ", " << guid << internal << ", at byte " << p - text.data();
                ASSERT_EQ(x.lines, y.lines);
                ASSERT_EQ(std::string_view(a.data(), static_cast<std::size_t>(x.out - a.data())),
                    std::string_view(b.data(), static_cast<std::size_t>(y.out - b.data())));
                // Past the line that stopped both, or on from where the output ran out.
                p = x.in;
                if (x.lines == 0)
                    p = std::find(p, end, '\n') + 1;
            }
        }
    }
}

} // namespace
