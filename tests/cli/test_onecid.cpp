// The contract of the onecid executable, checked through its real standard streams.
#include "onecid/identifier.h"
#include "parallel_text.h"
#include "process.h"

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <random>
#include <string>
#include <sys/resource.h>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::string_literals;

// Read once while the test program starts, so a later change of the environment does not reach it.
// The tests that go through a shell pass this same path on, as $0 or as a quoted word.
const std::string kExe = TestedProgram(ONECID_EXE);

// The sample GUID behind nearly all expectations below. With its groups named A-B-C-D-E, the
// internal form is D E C B A without dashes: 11d9, f4f79f2cc0e1, 94cd, 4881, a8370030. The groups
// swap places, but no digits swap within a group.
const std::string G = "a8370030-4881-94cd-11d9-f4f79f2cc0e1";
// Same value in upper case. The pairs G/GU and I/IU let a case show whether the letter case of the
// input was carried over or replaced.
const std::string GU = "A8370030-4881-94CD-11D9-F4F79F2CC0E1";
const std::string I = "11d9f4f79f2cc0e194cd4881a8370030";
const std::string IU = "11D9F4F79F2CC0E194CD4881A8370030";
// What SQL Server shows for the reference I as a uniqueidentifier.
const std::string U = "F7F4D911-2C9F-E1C0-94CD-4881A8370030";
// The lower-case twin of U, for input in either case and for output under --lower.
const std::string UL = "f7f4d911-2c9f-e1c0-94cd-4881a8370030";

// One run of onecid and what it must leave behind. The cases fill this aggregate by position, so a
// new field belongs at the end with a default; put elsewhere, it would shift the meaning of the
// existing initialisers.
struct Case {
    const char *name;
    std::vector<std::string> args;
    std::string input;
    std::string out;
    // Compared in full, so a case that leaves it out demands a silent standard error, just as a
    // left-out status demands success.
    std::string err = {};
    int status = 0;
};

// GoogleTest finds this overload through the argument's type and uses it when it prints a
// parameter. Without it a failure would show the raw bytes of the struct.
void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.name;
}
// GoogleTest builds the test's name from this, so a case name may hold just letters, digits and
// underscores and must be unique within its instantiation.
std::string CaseName(const testing::TestParamInfo<Case> &info)
{
    return info.param.name;
}

// Builds the expected report for a line of standard input, counted from 1. The shown text must
// already be in the form the report gives it, escaped and cut to 80 characters: a line of a, NUL,
// b is passed as a\x00b with a written-out backslash. Nothing is escaped here, so a change in
// escaping makes the cases fail.
std::string NotRecognised(int line, const std::string &shown)
{
    return "onecid: line " + std::to_string(line) + ": not a recognised identifier: " + shown
        + "\n";
}

// A wrong command line gives this two-line message. The cases pair it with an empty standard
// output and status 2, which tells it apart from status 1 for input that could not be converted.
std::string Usage(const std::string &message)
{
    return "onecid: " + message + "\nTry 'onecid --help' for more information.\n";
}

// Zero or fewer times gives an empty string.
std::string Repeated(const std::string &text, int times)
{
    std::string result;
    for (int i = 0; i < times; ++i)
        result += text;
    return result;
}

// Writes text to path; false when that fails.
bool WriteFile(const std::string &path, const std::string &text)
{
    std::FILE *file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    return std::fclose(file) == 0 && written;
}

// Holds no state of its own. The instantiations below share its single test body and differ in
// their tables, so a new behaviour usually needs a new row and no new code.
class Onecid : public testing::TestWithParam<Case> { };

// The finders (ONECID_FINDER) that the tested program runs here, each tried once.
const std::vector<std::string> &Finders()
{
    static const std::vector<std::string> finders = [] {
        std::vector<std::string> runnable;
        for (const char *name : { "portable", "sse2", "avx2", "avx512" }) {
            setenv("ONECID_FINDER", name, 1);
            if (RunProcess(kExe, { "-t" }, "").status == 0)
                runnable.emplace_back(name);
        }
        unsetenv("ONECID_FINDER");
        return runnable;
    }();
    return finders;
}

// Every case on every finder: the kernels must not change a byte.
TEST_P(Onecid, WritesReportsAndExits)
{
    const Case &c = GetParam();
    ASSERT_FALSE(Finders().empty());
    for (const std::string &finder : Finders()) {
        SCOPED_TRACE("ONECID_FINDER=" + finder);
        setenv("ONECID_FINDER", finder.c_str(), 1);
        const ProcessResult result = RunProcess(kExe, c.args, c.input);
        unsetenv("ONECID_FINDER");
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(result.status, c.status);
    }
}

INSTANTIATE_TEST_SUITE_P(AutoShapes, Onecid,
    testing::Values(Case { "Guid", {}, G + "\n", I + "\n" },
        Case { "CaseKept", {}, GU + "\n", IU + "\n" }, Case { "Internal", {}, I + "\n", G + "\n" },
        // 32 hex digits are always the internal form, never a GUID without dashes.
        Case { "HexIsInternal", {}, "a8370030488194cd11d9f4f79f2cc0e1\n",
            "9f2cc0e1-f4f7-11d9-a837-0030488194cd\n" },
        Case { "Braces", {}, "{" + G + "}\n", I + "\n" },
        Case { "Urn", {}, "urn:uuid:" + G + "\n", I + "\n" },
        Case { "UrnUpper", {}, "URN:UUID:" + G + "\n", I + "\n" },
        Case { "MsSql", {}, "0x" + IU + "\n", GU + "\n" },
        Case { "MsSqlUpperX", {}, "0X" + I + "\n", G + "\n" },
        Case { "Pg", {}, "\\x" + I + "\n", G + "\n" },
        // standard_conforming_strings off, or E'...': the backslash doubled.
        Case { "PgEscaped", {}, "\\\\x" + I + "\n", G + "\n" },
        Case { "OData", {}, "guid'" + G + "'\n", I + "\n" },
        Case { "ODataUpper", {}, "GUID'" + GU + "'\n", IU + "\n" },
        Case { "TableNumberGuid", {}, "30456:" + G + "\n", I + "\n" },
        Case { "TableNumberInternal", {}, "30456:" + I + "\n", G + "\n" },
        Case { "Link", {}, "e1cib/data/Справочник.Номенклатура?ref=" + I + "\n", G + "\n" },
        Case { "LinkBehindAddress", {},
            "e1c://server/base/#e1cib/data/Catalog.Items?ref=" + I + "\n", G + "\n" },
        Case { "BlanksAround", {}, " \t" + G + "\t \n", I + "\n" },
        Case { "UnicodeBlanksAround", {}, "\u00A0\u3000" + G + "\u202F\u2009\n", I + "\n" },
        Case { "LinkUpper", {}, "E1CIB/DATA/Catalog.Items?REF=" + I + "\n", G + "\n" },
        Case { "LinkBehindAddressUpper", {},
            "E1C://Server/Base/#E1CIB/data/Catalog.Items?Ref=" + I + "\n", G + "\n" }),
    CaseName);

// A rejected line must come out unchanged, with one report and status 1. The same text serves as
// input, output and shown text, so it may hold nothing that a report escapes and no more than 80
// characters; other lines need a full Case with the shown text spelt out.
Case Unrecognised(const char *name, const std::string &line)
{
    return Case { name, {}, line + "\n", line + "\n", NotRecognised(1, line), 1 };
}

INSTANTIATE_TEST_SUITE_P(AutoUnrecognised, Onecid,
    testing::Values(Unrecognised("Word", "hello"),
        Unrecognised("DashMissing", "a8370030x4881-94cd-11d9-f4f79f2cc0e1"),
        Unrecognised("NotHex", "g8370030-4881-94cd-11d9-f4f79f2cc0e1"),
        Unrecognised("Hex31", I.substr(1)), Unrecognised("Hex33", I + "0"),
        Unrecognised("OpenBrace", "{" + G), Unrecognised("BlanksInsideBraces", "{ " + G + " }"),
        Unrecognised("TableNumberBeforeBraces", "1:{" + G + "}"),
        Unrecognised("TableNumberBeforeMsSql", "1:0x" + I),
        Unrecognised("LinkOtherScheme", "http://host/x?ref=" + I),
        Unrecognised("LinkWithoutHash", "e1c://server/base/e1cib/data/X?ref=" + I),
        Unrecognised("CyrillicLetter", "а8370030-4881-94cd-11d9-f4f79f2cc0e1"),
        Unrecognised("BackslashBeforeMsSql", "\\0x" + I),
        Unrecognised("PgBackslashTripled", "\\\\\\x" + I),
        Unrecognised("ODataInternal", "guid'" + I + "'"),
        Unrecognised("ODataUnclosed", "guid'" + G),
        Unrecognised("ODataDoubleQuotes", "guid\"" + G + "\""),
        Unrecognised("TableNumberEmpty", ":" + G),
        Unrecognised("TableNumberEmptyInternal", ":" + I),
        Case { "ZeroWidthSpaceShown", {}, "\u200B" + G + "\n", "\u200B" + G + "\n",
            NotRecognised(1, "\\xE2\\x80\\x8B" + G), 1 },
        Case { "InvisibleCharactersShown", {}, G + "\n" + G + "\uFEFF\u2028\u200E\n",
            I + "\n" + G + "\uFEFF\u2028\u200E\n",
            NotRecognised(2, G + "\\xEF\\xBB\\xBF\\xE2\\x80\\xA8\\xE2\\x80\\x8E"), 1 },
        Case { "OnlyTheBadLineReported", { "-a" }, G + "\nbad\n" + I + "\n",
            I + "\nbad\n" + G + "\n", NotRecognised(2, "bad"), 1 }),
    CaseName);

INSTANTIATE_TEST_SUITE_P(Directions, Onecid,
    testing::Values(Case { "ToInternal", { "-i" }, G + "\n", I + "\n" },
        Case { "ToGuid", { "--to-guid" }, I + "\n", G + "\n" },
        // Without --strict every text converts by position, as the window does.
        Case { "ToInternalShort", { "-i" }, "a8370030-48\n", "48a8370030\n" },
        Case { "ToInternalBracesShift", { "--to-internal" }, "{" + G + "}\n",
            "-11d-f4f79f2cc0e-94c-488{a837003\n" },
        Case { "ToInternalCountsCharacters", { "-i" }, "жжжжжжжж-ёёёё-щщщщ-юююю-яяяяяяяяяяяя\n",
            "ююююяяяяяяяяяяяящщщщёёёёжжжжжжжж\n" },
        Case { "ToGuidShort", { "-g" }, "11d9f4f79f\n", "---11d9-f4f79f\n" },
        Case { "ToGuidEmpty", { "-g" }, "\n", "----\n" },
        Case { "ToGuidOnGuid", { "-g" }, G + "\n", "f4f79f2c-1d9--cd-1-a837-0030-4881-94\n" },
        Case { "ToInternalUpper", { "-i", "--upper" }, G + "\n", IU + "\n" },
        Case { "ToGuidLower", { "-g", "--lower" }, IU + "\n", G + "\n" },
        Case { "StrictGuid", { "-i", "-s" }, G + "\n", I + "\n" },
        Case { "StrictInternal", { "-g", "--strict" }, I + "\n", G + "\n" },
        Case { "StrictRejectsBraces", { "-i", "-s" }, "{" + G + "}\n", "{" + G + "}\n",
            "onecid: line 1: not a GUID: {" + G + "}\n", 1 },
        // Blanks around and blank lines as in auto mode.
        Case { "StrictTakesBlanks", { "-i", "-s" }, " " + G + "\u00A0\n", I + "\n" },
        Case { "StrictPassesBlankLines", { "-g", "-s" }, "\n \t\n" + I + "\n\u3000\n",
            "\n \t\n" + G + "\n\u3000\n" },
        Case { "StrictRejectsGuidAsInternal", { "-g", "-s" }, G + "\n", G + "\n",
            "onecid: line 1: not an internal identifier: " + G + "\n", 1 }),
    CaseName);

INSTANTIATE_TEST_SUITE_P(FromForms, Onecid,
    testing::Values(
        Case { "UniqueIdentifierIsNotTheGuid", { "--from=uniqueidentifier" }, U + "\n", GU + "\n" },
        Case { "UniqueIdentifierAnyCaseAndBraces", { "-f", "uniqueidentifier", "-o", "internal" },
            "{" + UL + "}\n" + U + "\n", I + "\n" + IU + "\n" },
        Case { "UniqueIdentifierSecondExample", { "-f", "uniqueidentifier", "--lower" },
            "1E00C880-A067-FCB8-11E8-6A40E0E0E0E0\n", "e0e0e0e0-6a40-11e8-80c8-001e67a0b8fc\n" },
        // Lines of GUID shape are still uniqueidentifiers, one after another.
        Case { "UniqueIdentifierLines", { "-f", "uniqueidentifier", "-o", "internal" },
            Repeated(U + "\n", 3) + U + "\r\n", Repeated(IU + "\n", 3) + IU + "\r\n" },
        Case { "UniqueIdentifierArgument", { "-f", "uniqueidentifier", U }, "", GU + "\n" },
        Case { "UniqueIdentifierReported", { "-f", "uniqueidentifier" }, I + "\n\n" + U + "\n",
            I + "\n\n" + GU + "\n", "onecid: line 1: not a uniqueidentifier: " + I + "\n", 1 },
        // sqlcmd pads its columns; blank lines pass as in auto mode.
        Case { "UniqueIdentifierPadded", { "--from=uniqueidentifier" },
            " " + U + " \n\t" + U + "\n", GU + "\n" + GU + "\n" },
        Case { "BlanksAndBlankLines", { "-f", "mssql" }, "\n \n\u00A0\u2003\n\t0x" + I + "\u00A0\n",
            "\n \n\u00A0\u2003\n" + G + "\n" },
        Case { "UniqueIdentifierInfo", { "-f", "uniqueidentifier", "--info", U }, "",
            "guid=A8370030-4881-94CD-11D9-F4F79F2CC0E1 internal=" + IU + " mssql=0x" + IU
                + " pg=\\x" + I + " uniqueidentifier=" + U + " version=9 variant=ncs\n" },
        Case { "GuidOnly", { "--from=guid" }, G + "\n{" + G + "}\n" + I + "\n",
            I + "\n{" + G + "}\n" + I + "\n",
            "onecid: line 2: not a GUID: {" + G + "}\nonecid: line 3: not a GUID: " + I + "\n", 1 },
        Case { "GuidAsUniqueIdentifier", { "--from=guid", "-o", "uniqueidentifier" }, G + "\n",
            U + "\n" },
        Case { "InternalOnly", { "-f", "internal" }, I + "\n0x" + I + "\n", G + "\n0x" + I + "\n",
            "onecid: line 2: not an internal identifier: 0x" + I + "\n", 1 },
        Case { "MsSqlOnly", { "-f", "mssql" }, "0x" + I + "\n\\x" + I + "\n",
            G + "\n\\x" + I + "\n", "onecid: line 2: not a 0x... literal: \\x" + I + "\n", 1 },
        Case { "PgOnly", { "-f", "pg", "-o", "mssql" }, "\\x" + I + "\n0x" + I + "\n",
            "0x" + IU + "\n0x" + I + "\n", "onecid: line 2: not a \\x... literal: 0x" + I + "\n",
            1 },
        Case { "StrictChangesNothing", { "-f", "guid", "-s" }, G + "\n", I + "\n" },
        Case { "LastDirectionWins", { "-f", "uniqueidentifier", "-a" }, U + "\n",
            "94CD4881A8370030E1C02C9FF7F4D911\n" },
        // --from after -i or -g takes over as well: by position these would convert.
        Case { "FromAfterToInternalTakesOver", { "-i", "--from=uniqueidentifier" }, U + "\n",
            GU + "\n" },
        Case { "FromAfterToGuidTakesOver", { "-g", "-f", "mssql" }, "0x" + I + "\n", G + "\n" }),
    CaseName);

INSTANTIATE_TEST_SUITE_P(OutputForms, Onecid,
    testing::Values(Case { "GuidAsGuid", { "-o", "guid" }, G + "\n", G + "\n" },
        Case { "InternalAsGuid", { "--output=guid" }, I + "\n", G + "\n" },
        Case { "GuidAsInternal", { "-o", "internal" }, G + "\n", I + "\n" },
        Case { "InternalAsInternal", { "-o", "internal" }, "0x" + I + "\n", I + "\n" },
        Case { "MsSqlIsUpper", { "-o", "mssql" }, G + "\n", "0x" + IU + "\n" },
        Case { "PgIsLower", { "-o", "pg" }, GU + "\n", "\\x" + I + "\n" },
        // A case asked for is every form's.
        Case { "MsSqlLower", { "-o", "mssql", "--lower" }, GU + "\n", "0x" + I + "\n" },
        Case { "PgUpper", { "-o", "pg", "--upper" }, G + "\n", "\\x" + IU + "\n" },
        Case { "InTextMsSqlLower", { "-t", "-o", "mssql", "--lower" }, "id=" + GU + "\n",
            "id=0x" + I + "\n" },
        Case { "OtherIsDefault", { "-o", "other" }, I + "\n", G + "\n" },
        Case { "Upper", { "--upper" }, I + "\n", GU + "\n" },
        Case { "LastCaseWins", { "--upper", "--lower" }, GU + "\n", I + "\n" },
        Case { "UniqueIdentifierIsUpper", { "-o", "uniqueidentifier" }, G + "\n" + I + "\n",
            U + "\n" + U + "\n" },
        Case { "UniqueIdentifierLower", { "-o", "uniqueidentifier", "--lower" }, "0x" + IU + "\n",
            UL + "\n" }),
    CaseName);

// The same bytes on every system: arguments beyond any ANSI code page, line ends, Ctrl-Z.
INSTANTIATE_TEST_SUITE_P(Bytes, Onecid,
    testing::Values(Case { "NonAsciiArgumentsKept", { "Жук", "中文😀" }, "", "Жук\n中文😀\n",
                        "onecid: argument 1: not a recognised identifier: Жук\n"
                        "onecid: argument 2: not a recognised identifier: 中文😀\n",
                        1 },
        Case { "CyrillicLinkArgument", { "e1cib/data/Справочник.Номенклатура?ref=" + I }, "",
            G + "\n" },
        Case { "MixedLineEndsKept", {}, G + "\n" + I + "\r\n" + G + "\n",
            I + "\n" + G + "\r\n" + I + "\n" },
        Case { "CtrlZIsNoEnd", {}, "\x1a\n" + G + "\n", "\x1a\n" + I + "\n",
            NotRecognised(1, "\\x1A"), 1 }),
    CaseName);

// Line ends belong to the data: LF and CR LF are kept line by line, and a last line without an LF
// does not gain one. Output carries the original bytes, even invalid UTF-8, and escapes appear in
// the report alone. The NUL cases give std::string an explicit length of 4, since the literal
// would otherwise end at the NUL. The literals are split after \x9b and \xae because a hex escape
// would swallow the digits and letters a to f that follow.
INSTANTIATE_TEST_SUITE_P(Lines, Onecid,
    testing::Values(Case { "CrLfKept", {}, G + "\r\n" + I + "\r\n", I + "\r\n" + G + "\r\n" },
        Case { "CrLfKeptByInternal", { "-i" }, G + "\r\n", I + "\r\n" },
        Case { "LastLineWithoutLf", {}, G + "\n" + I, I + "\n" + G },
        Case { "EmptyAndBlankLinesPass", {}, "\n \t\n" + G + "\n\n", "\n \t\n" + I + "\n\n" },
        Case { "NoInputNoOutput", {}, "", "" },
        Case { "NulBytes", {}, std::string("a\0b\n", 4) + G + "\n",
            std::string("a\0b\n", 4) + I + "\n", NotRecognised(1, "a\\x00b"), 1 },
        Case {
            "InvalidUtf8", {}, "\xff\xc3(\n", "\xff\xc3(\n", NotRecognised(1, "\\xFF\\xC3("), 1 },
        Case { "ControlsAndDelEscaped", {}, "x\ty\x7f\x1b\n", "x\ty\x7f\x1b\n",
            NotRecognised(1, "x\\x09y\\x7F\\x1B"), 1 },
        // A terminal acts on C1 controls (here CSI) and reorders text after bidirectional
        // overrides and isolates, so reports escape them byte by byte.
        Case { "C1AndBidiEscaped", {},
            "\xc2\x9b"
            "2J \xe2\x80\xae"
            "ab \xe2\x81\xa6\xc2\xa0\n",
            "\xc2\x9b"
            "2J \xe2\x80\xae"
            "ab \xe2\x81\xa6\xc2\xa0\n",
            NotRecognised(1, "\\xC2\\x9B2J \\xE2\\x80\\xAEab \\xE2\\x81\\xA6\xc2\xa0"), 1 },
        Case { "NonAsciiShown", {}, "жёлтый\n", "жёлтый\n", NotRecognised(1, "жёлтый"), 1 },
        Case { "ReportCutTo80Characters", {}, std::string(200, 'z') + "\n",
            std::string(200, 'z') + "\n", NotRecognised(1, std::string(80, 'z')), 1 }),
    CaseName);

// text (UTF-8) in UTF-16 of either byte order, written out plainly here.
std::string Utf16(const std::string &text, bool bigEndian = false)
{
    std::string out;
    const auto unit = [&](unsigned u) {
        const char high = static_cast<char>(u >> 8), low = static_cast<char>(u & 0xFF);
        out += bigEndian ? std::string { high, low } : std::string { low, high };
    };
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        unsigned code = n == 1 ? c : c & (0xFF >> (n + 1));
        for (std::size_t k = 1; k < n; ++k)
            code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        i += n;
        if (code >= 0x10000) {
            unit(0xD800 + ((code - 0x10000) >> 10));
            unit(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            unit(code);
        }
    }
    return out;
}

const std::string kBom = "\xEF\xBB\xBF";
const std::string kLe = "\xFF\xFE";
const std::string kBe = "\xFE\xFF";

// A byte order mark belongs to the text, not to its first line; UTF-16 comes and goes as UTF-16
// in the same byte order, its reports in UTF-8.
INSTANTIATE_TEST_SUITE_P(ByteOrderMarks, Onecid,
    testing::Values(
        Case { "Utf8BomKept", {}, kBom + G + "\n" + I + "\n", kBom + I + "\n" + G + "\n" },
        Case { "Utf8BomByPosition", { "-i" }, kBom + G + "\r\n", kBom + I + "\r\n" },
        Case { "Utf8BomStrict", { "-g", "-s" }, kBom + I + "\n", kBom + G + "\n" },
        Case { "Utf8BomFrom", { "--from=uniqueidentifier" }, kBom + U + "\n", kBom + GU + "\n" },
        Case { "Utf8BomInText", { "-t" }, kBom + G + " x\n", kBom + I + " x\n" },
        Case { "Utf8BomInfo", { "--info" }, kBom + I + "\n",
            kBom + "guid=" + G + " internal=" + I + " mssql=0x" + IU + " pg=\\x" + I
                + " uniqueidentifier=" + U + " version=9 variant=ncs\n" },
        Case { "Utf8BomAlone", {}, kBom, kBom },
        Case {
            "Utf8BomPartOnly", {}, "\xEF\xBB\n", "\xEF\xBB\n", NotRecognised(1, "\\xEF\\xBB"), 1 },
        Case { "Utf16LeLines", {}, Utf16("\uFEFF" + G + "\r\n" + I + "\n"),
            Utf16("\uFEFF" + I + "\r\n" + G + "\n") },
        Case { "Utf16BeLines", {}, Utf16("\uFEFF" + G + "\n", true),
            Utf16("\uFEFF" + I + "\n", true) },
        Case { "Utf16LeByPosition", { "-g" }, Utf16("\uFEFF" + I + "\n" + I),
            Utf16("\uFEFF" + G + "\n" + G) },
        Case { "Utf16LeFrom", { "-f", "mssql", "-o", "pg" }, Utf16("\uFEFF0x" + IU + "\n"),
            Utf16("\uFEFF\\x" + I + "\n") },
        // Characters of two and four bytes in UTF-16 stay as they were.
        Case { "Utf16LeInText", { "-t", "-o", "mssql" }, Utf16("\uFEFFЖук 😀 '" + G + "' 中\r\n"),
            Utf16("\uFEFFЖук 😀 '0x" + IU + "' 中\r\n") },
        Case { "Utf16BeInText", { "-t" }, Utf16("\uFEFF😀" + I + " " + G, true),
            Utf16("\uFEFF😀" + G + " " + I, true) },
        Case { "Utf16LeReportedInUtf8", {}, Utf16("\uFEFFЖук\n" + G + "\n"),
            Utf16("\uFEFFЖук\n" + I + "\n"), NotRecognised(1, "Жук"), 1 },
        Case { "Utf16BomAlone", {}, kLe, kLe },
        // Nothing dropped: the odd last byte goes out as it came, and is reported.
        Case { "Utf16OddByteCount", { "-t" }, Utf16("\uFEFF" + G + "\n") + "A",
            Utf16("\uFEFF" + I + "\n") + "A",
            "onecid: byte 77: the UTF-16 input ends in half a character: A\n", 1 },
        Case { "Utf16LoneHighSurrogate", { "-t" }, kLe + "x\0\0\xD8 \0"s + Utf16(G),
            kLe + "x\0\0\xD8 \0"s + Utf16(I),
            "onecid: byte 5: a UTF-16 surrogate without its pair: U+D800\n", 1 },
        Case { "Utf16LoneLowSurrogateAtTheEnd", {}, kBe + Utf16(G + "\n", true) + "\xDC\x01",
            kBe + Utf16(I + "\n", true) + "\xDC\x01",
            "onecid: byte 77: a UTF-16 surrogate without its pair: U+DC01\n"
                + NotRecognised(2, "\\xED\\xB0\\x81"),
            1 },
        Case { "Utf16HighSurrogateAtTheEnd", { "-t" }, kLe + "\x3D\xD8", kLe + "\x3D\xD8",
            "onecid: byte 3: a UTF-16 surrogate without its pair: U+D83D\n", 1 },
        // Arguments are no stream: no mark to look for.
        Case { "ArgumentsUntouched", { "-t", kBom + G }, "", kBom + I + "\n" }),
    CaseName);

// Works for lines that begin with 80 equal characters which a report shows as they are. The limit
// in the message counts bytes without the line end.
std::string LongLine(int line, char shown)
{
    return "onecid: line " + std::to_string(line)
        + ": longer than 65536 bytes: " + std::string(80, shown) + "\n";
}

// 4464 bytes over the limit of 65536, so a line of it must be passed on without being converted as
// a whole.
const std::string kLong(70000, 'a');
// The longest line still treated as an ordinary one; a single further byte makes it a long line.
const std::string kAtLimit(65536, 'a');

// The limit case puts both sides next to each other: 65536 bytes plus CR LF get the ordinary
// report, 65537 bytes get the long one, so the line end must not be counted. In every case the
// long text still comes out whole and the following line is converted. The text case turns 20000
// items of 36 bytes into items of 38, about 720 kB in and 760 kB out, far beyond what the line
// limit would allow.
INSTANTIATE_TEST_SUITE_P(LongLines, Onecid,
    testing::Values(Case { "WrittenThroughAndReported", {}, kLong + "\r\n" + G + "\n",
                        kLong + "\r\n" + I + "\n", LongLine(1, 'a'), 1 },
        Case { "LimitIsOnTheLineWithoutItsEnd", {}, kAtLimit + "\r\n" + kAtLimit + "b\n",
            kAtLimit + "\r\n" + kAtLimit + "b\n",
            NotRecognised(1, std::string(80, 'a')) + LongLine(2, 'a'), 1 },
        Case { "StrictReportsIt", { "-g", "-s" }, kLong, kLong, LongLine(1, 'a'), 1 },
        // Conversion by position reads only the first 36 characters, however long the line.
        Case { "ConvertedByPosition", { "-i" }, G + std::string(200000, 'x') + "\r\n" + G,
            I + "\r\n" + I },
        // Text has no line limit: an IN (...) list of references is one long line.
        Case { "InTextConvertedInFull", { "-t" }, Repeated("0x" + IU + ", ", 20000) + "\n",
            Repeated(GU + ", ", 20000) + "\n" }),
    CaseName);

// Arguments take the place of input lines, and their results end in LF. Reports number the
// arguments from 1, and add a line number when the argument holds several lines: bad is the second
// line of the second argument. A line break at the end of an argument does not produce a second,
// empty line, but an empty argument does count as one empty line.
INSTANTIATE_TEST_SUITE_P(Arguments, Onecid,
    testing::Values(
        Case { "EachIsALine", { G, I, "{" + G + "}" }, "", I + "\n" + G + "\n" + I + "\n" },
        Case { "Numbered", { G, "bad", I }, "", I + "\nbad\n" + G + "\n",
            "onecid: argument 2: not a recognised identifier: bad\n", 1 },
        // "$(cat ids.txt)": the lines an argument holds convert as standard input would.
        Case { "HoldingLines", { G, I + "\nbad\r\n" + G }, "",
            I + "\n" + G + "\nbad\r\n" + I + "\n",
            "onecid: argument 2 line 2: not a recognised identifier: bad\n", 1 },
        Case { "EndingInALineBreak", { G + "\n" }, "", I + "\n" },
        Case { "EmptyIsAnEmptyLine", { "" }, "", "\n" },
        Case { "InTextHoldingLines", { "-t", "x " + G + "\ny" }, "", "x " + I + "\ny\n" }),
    CaseName);

INSTANTIATE_TEST_SUITE_P(InText, Onecid,
    testing::Values(Case { "MsSqlLiteral", { "-t" }, "where _IDRRef = 0x" + IU + " and 1\n",
                        "where _IDRRef = " + GU + " and 1\n" },
        Case { "PgLiteral", { "-t" }, "id = '\\x" + I + "'\n", "id = '" + G + "'\n" },
        // E'\\x...' and standard_conforming_strings off: the doubled backslash goes with it.
        Case { "PgLiteralEscaped", { "-t" }, "id = E'\\\\x" + I + "' or '\\\\x" + I + "'\n",
            "id = E'" + G + "' or '" + G + "'\n" },
        Case { "PgLiteralAfterAWord", { "-t" }, "a\\\\x" + I + "\n", "a\\" + G + "\n" },
        // Written as \x, the literal keeps its escaping; PostgreSQL reads the same bytes.
        Case { "PgLiteralEscapedStaysEscaped", { "-t", "-o", "pg" },
            "id = E'\\\\x" + I + "'::bytea or '\\x" + I + "' or " + G + "\n",
            "id = E'\\\\x" + I + "'::bytea or '\\x" + I + "' or \\x" + I + "\n" },
        Case { "OData", { "-t" }, "Ref_Key eq guid'" + G + "'\n", "Ref_Key eq guid'" + I + "'\n" },
        Case { "SurroundingsStay", { "--in-text" }, "{" + G + "} 30456:" + I + " ?ref=" + I + "\n",
            "{" + I + "} 30456:" + G + " ?ref=" + G + "\n" },
        Case { "DashesAreNotPartOfTokens", { "-t" }, "-" + G + "-\n", "-" + I + "-\n" },
        Case { "WordNeighboursKeepText", { "-t" },
            "x" + G + " " + G + "_ a0x" + I + " " + I + "9 y\\x" + I + "\n",
            "x" + G + " " + G + "_ a0x" + I + " " + I + "9 y\\x" + I + "\n" },
        Case { "OnlyToInternal", { "-t", "-i" }, G + " " + I + "\n", I + " " + I + "\n" },
        Case { "OnlyToGuid", { "-t", "-g" }, G + " " + I + "\n", G + " " + G + "\n" },
        // "Only the GUIDs, as 0x": the direction chosen, then the form written.
        Case { "OnlyToInternalAsMsSql", { "-t", "-i", "-o", "mssql" }, G + " " + I + "\n",
            "0x" + IU + " " + I + "\n" },
        Case { "OnlyToGuidAsPg", { "-t", "-g", "-o", "pg" }, G + " " + I + "\n",
            G + " \\x" + I + "\n" },
        Case { "OutputForm", { "-t", "-o", "mssql" }, "id=" + G + ";\n", "id=0x" + IU + ";\n" },
        Case { "Upper", { "-t", "--upper" }, "id=" + G + "\n", "id=" + IU + "\n" },
        Case { "NoIdentifierNoReport", { "-t" }, "plain text\n", "plain text\n" }),
    CaseName);

// The version 1 sample has a time that can be checked by hand: the GUID's first three groups,
// reordered without the version digit, give the count 1e8 6a40 e0e0e0e0 in steps of 100 ns, hence
// the seven decimals. The node is the last group with colons. The letter case is mixed on purpose:
// mssql and uniqueidentifier are upper although the input is lower.
const std::string kV1Info
    = "guid=e0e0e0e0-6a40-11e8-80c8-001e67a0b8fc internal=80c8001e67a0b8fc11e86a40e0e0e0e0 "
      "mssql=0x80C8001E67A0B8FC11E86A40E0E0E0E0 pg=\\x80c8001e67a0b8fc11e86a40e0e0e0e0 "
      "uniqueidentifier=1E00C880-A067-FCB8-11E8-6A40E0E0E0E0 version=1 variant=rfc4122 "
      "time=2018-06-07T10:52:31.8085344Z node=00:1e:67:a0:b8:fc\n";

// Takes a copy, so the caller's string keeps its case. Digits, dashes and colons pass unchanged.
std::string Upper(std::string s)
{
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF, and a plain char may be negative.
    for (char &c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// SQL Server's uniqueidentifier text of the internal identifier internal, with literal positions:
// the bytes 4 3 2 1, 6 5, 8 7 and then 9 to 16 in order.
std::string UniqueIdentifierOf(const std::string &internal)
{
    const auto byte = [&](int number) { return internal.substr(2 * (number - 1), 2); };
    return Upper(byte(4) + byte(3) + byte(2) + byte(1) + "-" + byte(6) + byte(5) + "-" + byte(8)
        + byte(7) + "-" + byte(9) + byte(10) + "-" + byte(11) + byte(12) + byte(13) + byte(14)
        + byte(15) + byte(16));
}

// The upper-case line still has a lower-case pg literal, since that form ignores the case options.
// The words of version and variant keep their case as well.
const std::string kV1InfoUpper
    = "guid=E0E0E0E0-6A40-11E8-80C8-001E67A0B8FC internal=80C8001E67A0B8FC11E86A40E0E0E0E0 "
      "mssql=0x80C8001E67A0B8FC11E86A40E0E0E0E0 pg=\\x80c8001e67a0b8fc11e86a40e0e0e0e0 "
      "uniqueidentifier=1E00C880-A067-FCB8-11E8-6A40E0E0E0E0 version=1 variant=rfc4122 "
      "time=2018-06-07T10:52:31.8085344Z node=00:1E:67:A0:B8:FC\n";

// The --info line of an identifier: its forms, then tail.
std::string Info(const std::string &guid, const std::string &internal, const std::string &tail)
{
    // Expects lower-case guid and internal, because both are copied in unchanged and internal is
    // reused for the pg literal. The two arguments are not checked against each other; a wrong
    // pair shows up as a failed comparison. tail carries what depends on the bits: version,
    // variant and, where present, time and node.
    return "guid=" + guid + " internal=" + internal + " mssql=0x" + Upper(internal) + " pg=\\x"
        + internal + " uniqueidentifier=" + UniqueIdentifierOf(internal) + " " + tail + "\n";
}

// Version is the first digit of the third group and variant comes from the first digit of the
// fourth: 7 gives ncs, 8 and b give rfc4122, d gives microsoft and e gives future.
// NcsVersion1HasNoTime differs from the first sample in just that digit, 7 for 8, and loses time
// and node although its version is still 1. StartOfTime has zero time fields and so names the
// first instant the count can express.
INSTANTIATE_TEST_SUITE_P(Info, Onecid,
    testing::Values(
        Case { "Version1", { "--info" }, "e0e0e0e0-6a40-11e8-80c8-001e67a0b8fc\n", kV1Info },
        Case { "FromInternal", { "--info", "80c8001e67a0b8fc11e86a40e0e0e0e0" }, "", kV1Info },
        // The letter case options reach every part with letters, the node too.
        Case { "Upper", { "--info", "--upper", "e0e0e0e0-6a40-11e8-80c8-001e67a0b8fc" }, "",
            kV1InfoUpper },
        Case { "Lower", { "--info", "--lower" }, "E0E0E0E0-6A40-11E8-80C8-001E67A0B8FC\n",
            "guid=e0e0e0e0-6a40-11e8-80c8-001e67a0b8fc internal=80c8001e67a0b8fc11e86a40e0e0e0e0 "
            "mssql=0x80C8001E67A0B8FC11E86A40E0E0E0E0 pg=\\x80c8001e67a0b8fc11e86a40e0e0e0e0 "
            "uniqueidentifier=1e00c880-a067-fcb8-11e8-6a40e0e0e0e0 version=1 variant=rfc4122 "
            "time=2018-06-07T10:52:31.8085344Z node=00:1e:67:a0:b8:fc\n" },
        Case { "AsTypedUpper", { "--info", "E0E0E0E0-6A40-11E8-80C8-001E67A0B8FC" }, "",
            kV1InfoUpper },
        Case { "UpperWithoutTime", { "--info", "--upper", "0f8fad5b-d9cb-469f-a165-70867728950e" },
            "",
            "guid=0F8FAD5B-D9CB-469F-A165-70867728950E internal=A16570867728950E469FD9CB0F8FAD5B "
            "mssql=0xA16570867728950E469FD9CB0F8FAD5B pg=\\xa16570867728950e469fd9cb0f8fad5b "
            "uniqueidentifier=867065A1-2877-0E95-469F-D9CB0F8FAD5B version=4 variant=rfc4122\n" },
        Case { "StartOfTime", { "--info", "00000000-0000-1000-8000-000000000000" }, "",
            "guid=00000000-0000-1000-8000-000000000000 internal=80000000000000001000000000000000 "
            "mssql=0x80000000000000001000000000000000 pg=\\x80000000000000001000000000000000 "
            "uniqueidentifier=00000080-0000-0000-1000-000000000000 version=1 variant=rfc4122 "
            "time=1582-10-15T00:00:00.0000000Z "
            "node=00:00:00:00:00:00\n" },
        Case { "Version4HasNoTime", { "--info", "0f8fad5b-d9cb-469f-a165-70867728950e" }, "",
            "guid=0f8fad5b-d9cb-469f-a165-70867728950e internal=a16570867728950e469fd9cb0f8fad5b "
            "mssql=0xA16570867728950E469FD9CB0F8FAD5B pg=\\xa16570867728950e469fd9cb0f8fad5b "
            "uniqueidentifier=867065A1-2877-0E95-469F-D9CB0F8FAD5B version=4 variant=rfc4122\n" },
        // Variants at both sides of each boundary of the variant nibble, time only for RFC 4122
        // version 1.
        Case { "NcsVersion1HasNoTime", { "--info", "e0e0e0e0-6a40-11e8-70c8-001e67a0b8fc" }, "",
            Info("e0e0e0e0-6a40-11e8-70c8-001e67a0b8fc", "70c8001e67a0b8fc11e86a40e0e0e0e0",
                "version=1 variant=ncs") },
        Case { "Microsoft", { "--info", "0f8fad5b-d9cb-469f-d165-70867728950e" }, "",
            Info("0f8fad5b-d9cb-469f-d165-70867728950e", "d16570867728950e469fd9cb0f8fad5b",
                "version=4 variant=microsoft") },
        Case { "Future", { "--info", "0f8fad5b-d9cb-469f-e165-70867728950e" }, "",
            Info("0f8fad5b-d9cb-469f-e165-70867728950e", "e16570867728950e469fd9cb0f8fad5b",
                "version=4 variant=future") },
        Case { "Version3", { "--info", "6fa459ea-ee8a-3ca4-b94e-a3ab1f2b2c66" }, "",
            Info("6fa459ea-ee8a-3ca4-b94e-a3ab1f2b2c66", "b94ea3ab1f2b2c663ca4ee8a6fa459ea",
                "version=3 variant=rfc4122") },
        Case { "Unrecognised", { "--info" }, "hello\n", "hello\n", NotRecognised(1, "hello"), 1 }),
    CaseName);

// Apart from Version, these are errors in the command line, which must be found before anything is
// written: output empty, status 2. A long option may be shortened while it stays unambiguous, and
// messages quote it as typed, so --to-int=1 is reported as '--to-int'. Short options can be
// grouped, and -iz complains about z alone. ONECID_VERSION is joined to the text next to it, so it
// has to be a string literal.
INSTANTIATE_TEST_SUITE_P(Usage, Onecid,
    testing::Values(Case { "Version", { "--version" }, "", "onecid " ONECID_VERSION "\n" },
        Case { "AmbiguousAbbreviation", { "--to", G }, "", "",
            Usage("option '--to' is ambiguous; possibilities: '--to-internal' '--to-guid'"), 2 },
        Case { "AmbiguousWithValue", { "--in=x" }, "", "",
            Usage("option '--in' is ambiguous; possibilities: '--in-text' '--info'"), 2 },
        Case { "StrictInText", { "-i", "-s", "-t" }, "", "",
            Usage("--strict cannot be combined with --in-text"), 2 },
        Case { "UnknownLongOption", { "--bogus" }, "", "", Usage("unknown option '--bogus'"), 2 },
        Case { "UnknownShortOption", { "-x", G }, "", "", Usage("unknown option '-x'"), 2 },
        Case { "ValueForFlag", { "--help=x" }, "", "", Usage("option '--help' takes no value"), 2 },
        Case { "ValueForAbbreviatedFlag", { "--to-int=1" }, "", "",
            Usage("option '--to-int' takes no value"), 2 },
        Case { "UnknownAfterALongOption", { "--lower", "-iz" }, "", "",
            Usage("unknown option '-z'"), 2 },
        Case { "UnknownInAGroup", { "-iz" }, "", "", Usage("unknown option '-z'"), 2 },
        Case { "MissingArgument", { "-o" }, "", "", Usage("option '-o' needs an argument"), 2 },
        Case { "UnknownForm", { "-o", "xml" }, "", "",
            Usage("unknown output form 'xml' (other, guid, internal, mssql, pg, "
                  "uniqueidentifier)"),
            2 },
        Case { "UnknownInputForm", { "--from=other" }, "", "",
            Usage("unknown input form 'other' (guid, internal, mssql, pg, uniqueidentifier)"), 2 },
        Case { "FromInText", { "-f", "guid", "-t" }, "", "",
            Usage("--from cannot be combined with --in-text"), 2 },
        Case { "OutputWithDirection", { "-i", "-o", "guid" }, "", "",
            Usage("--output cannot be combined with --to-internal or --to-guid"), 2 },
        Case { "StrictWithoutDirection", { "-s" }, "", "",
            Usage("--strict needs --to-internal or --to-guid"), 2 },
        Case { "InfoInText", { "--info", "-t" }, "", "",
            Usage("--info cannot be combined with --in-text or --output"), 2 }),
    CaseName);

// onecid's uniqueidentifier form against the byte rule written out above, both ways, on
// random references.
TEST(OnecidUniqueIdentifier, FollowsTheByteRuleOnRandomReferences)
{
    // The fixed seed makes a failure repeatable. The generator's sequence is set by the C++
    // standard, while that of the library's distributions is not, so the digits are taken with %
    // 16; 16 divides the generator's range, so no digit is favoured.
    std::mt19937 random(20261224);
    std::string internals, expected;
    for (int i = 0; i < 2000; ++i) {
        std::string internal;
        for (int k = 0; k < 32; ++k)
            internal += "0123456789abcdef"[random() % 16];
        // Both lists grow in step, one line per reference, so that a single run of onecid checks
        // all 2000 of them.
        internals += internal + "\n";
        expected += UniqueIdentifierOf(internal) + "\n";
    }
    // Input is lower case and the expected text upper, because this form defaults to upper case.
    const ProcessResult shown = RunProcess(kExe, { "-o", "uniqueidentifier" }, internals);
    EXPECT_EQ(shown.out, expected);
    EXPECT_EQ(shown.status, 0);
    // The way back reads the expected text and not the program's own output, so an error made in
    // both directions cannot cancel itself out. --lower is needed because the upper case of the
    // input would otherwise carry over and differ from internals.
    const ProcessResult back
        = RunProcess(kExe, { "--from=uniqueidentifier", "-o", "internal", "--lower" }, expected);
    EXPECT_EQ(back.out, internals);
    EXPECT_EQ(back.status, 0);
}

// ONECID_FINDER: a name that is no finder, or one this processor or build lacks, is refused
// before anything is read or written.
TEST(OnecidFinder, OnlyOneThatRunsIsTaken)
{
    EXPECT_EQ(Finders().front(), "portable");
    for (const char *name : { "bogus", "portable", "sse2", "avx2", "avx512" }) {
        setenv("ONECID_FINDER", name, 1);
        const ProcessResult result = RunProcess(kExe, { "-t" }, G + "\n");
        unsetenv("ONECID_FINDER");
        SCOPED_TRACE(name);
        if (std::find(Finders().begin(), Finders().end(), name) != Finders().end()) {
            EXPECT_EQ(result.out, I + "\n");
            EXPECT_EQ(result.status, 0);
            continue;
        }
        const std::string head = std::string("onecid: ONECID_FINDER=") + name + ": ";
        EXPECT_EQ(result.err.rfind(head, 0), 0u) << result.err;
        EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.status, 2);
    }
}

// Help that was asked for is a result, so it goes to standard output with status 0 and leaves
// standard error empty.
TEST(OnecidHelp, GoesToStandardOutput)
{
    for (const char *option : { "-h", "--help" }) {
        const ProcessResult result = RunProcess(kExe, { option }, "");
        // rfind with position 0 can match just at the start, so this tests the first line and
        // leaves the rest of the help text free to change.
        EXPECT_EQ(result.out.rfind("usage: onecid [OPTION]... [ID]...\n", 0), 0u) << option;
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.status, 0);
    }
}

// Every form of the core's tables is taken by its name and named in the help, whose lines stay
// within 80 columns however the tables grow.
TEST(OnecidHelp, NamesAndTakesTheFormsOfTheCore)
{
    const std::string help = RunProcess(kExe, { "--help" }, "").out;
    std::size_t lineStart = 0;
    for (std::size_t end; (end = help.find('\n', lineStart)) != std::string::npos;
         lineStart = end + 1)
        EXPECT_LE(end - lineStart, 80u) << help.substr(lineStart, end - lineStart);
    const auto section = [&help](const std::string &option) {
        const std::size_t from = help.find(option);
        return help.substr(from, help.find("\n  -", from + 1) - from);
    };
    for (const auto &named : onecid::kOutputForms) {
        const std::string name(named.name);
        EXPECT_NE(section("  -o, --output=FORM").find(" " + name), std::string::npos) << name;
        EXPECT_EQ(RunProcess(kExe, { "-o", name, I }, "").status, 0) << name;
    }
    for (const auto &named : onecid::kInputForms) {
        const std::string name(named.name);
        EXPECT_NE(section("  -f, --from=FORM").find(" " + name), std::string::npos) << name;
        EXPECT_NE(RunProcess(kExe, { "--from=" + name, I }, "").status, 2) << name;
    }
}

// What onecid's input is in a case of the output's end.
enum class Source {
    None, ///< arguments only
    Lines, ///< 200 000 identifiers through a pipe
    EndlessLines, ///< an identifier for ever (yes), through a pipe
    Zeros, ///< /dev/zero: one endless line
};

// Where its output goes.
enum class Sink {
    Closed, ///< a pipe whose reader has gone before onecid starts
    ReaderLeaves, ///< a pipe whose reader takes one byte and goes
    Full, ///< /dev/full
};

// A case is a pair of where the input comes from and how the output ends. Together they decide
// whether the test body uses the process helpers directly or builds a shell script.
struct EndCase {
    const char *name;
    std::vector<std::string> args;
    Source source;
    Sink sink;
    // Used for EndlessLines alone; the finite Lines source repeats G whatever stands here.
    std::string line = G; ///< what an endless input repeats
};

// As for Case, this puts the case's name into failure messages.
void PrintTo(const EndCase &c, std::ostream *os)
{
    *os << c.name;
}
std::string EndCaseName(const testing::TestParamInfo<EndCase> &info)
{
    return info.param.name;
}

// A word for the shell, whatever it holds.
std::string Quoted(const std::string &word)
{
    // Within single quotes the shell takes everything literally except the quote itself. That one
    // is written as '\'': close, an escaped quote, open again, so it's becomes 'it'\''s'. An empty
    // word becomes '' and still counts as an argument.
    std::string quoted = "'";
    for (const char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The command line that starts the tested program (under its runner, Wine, if any) with args.
std::string ProgramCommand(const std::vector<std::string> &args)
{
    // Here RunProcess starts bash and not onecid, so the runner has to be named in the command
    // itself. A variable that is set but empty counts as no runner; quoting it would otherwise
    // give an empty command name.
    std::string command;
    if (const char *runner = std::getenv("ONECID_TEST_RUNNER"); runner && *runner)
        command = Quoted(runner) + " ";
    command += Quoted(kExe);
    for (const std::string &arg : args)
        command += " " + Quoted(arg);
    return command;
}

// 128 + SIGPIPE: how a closed output ends onecid, as it ends cat on Linux; onecid.exe exits with
// that status there.
constexpr int kClosedOutput = 128 + SIGPIPE;
// The text for ENOSPC, which /dev/full returns for writes. The comparison is exact, so the error
// must also be reported just once.
const std::string kWriteError = "onecid: write error: No space left on device\n";

class OnecidOutputEnd : public testing::TestWithParam<EndCase> { };

// The output's end ends onecid promptly, however much input is left (an endless input too):
// quietly for a reader that has gone, with a write error for a full device. timeout turns an
// onecid that reads on for ever into a failure (status 124) instead of a hung test.
TEST_P(OnecidOutputEnd, EndsTheRun)
{
    const EndCase &c = GetParam();
    ProcessResult result;
    // An endless source cannot be handed over as a string, so it goes through the shell below.
    // Finite input with a closed output needs no shell and uses RunWithClosedOutput.
    if (c.sink == Sink::Closed && c.source != Source::EndlessLines && c.source != Source::Zeros) {
        // Stays empty for arguments only. Otherwise it is 200000 lines of 37 bytes, 7.4 MB, far
        // more than a pipe usually buffers, so onecid has to stop with much of it still unread.
        std::string input;
        if (c.source == Source::Lines)
            for (int i = 0; i < 200000; ++i)
                input += G + "\n";
        result = RunWithClosedOutput(kExe, c.args, input);
    } else {
        std::string script;
        // The place of the onecid command in the pipeline, which is also its index in PIPESTATUS:
        // 0 when it comes first, 1 when yes feeds it.
        int stage = 0;
        if (c.source == Source::EndlessLines) {
            // The standard error of yes is dropped, because a complaint about its own broken pipe
            // would land in the text that is compared below.
            script = "yes " + Quoted(c.line) + " 2>/dev/null | ";
            stage = 1;
        }
        // For endless lines into a full device the script reads: yes 'line' 2>/dev/null | timeout
        // 60 'onecid' >/dev/full; exit ${PIPESTATUS[1]}.
        script += "timeout 60 " + ProgramCommand(c.args);
        if (c.source == Source::Zeros)
            script += " </dev/zero";
        else if (c.source == Source::None)
            script += " </dev/null";
        // head takes one byte and exits, which closes the pipe while onecid may still be writing.
        // Its byte goes to /dev/null so that the captured output stays empty in both variants.
        script += c.sink == Sink::Full ? " >/dev/full" : " | head -c 1 >/dev/null";
        // A pipeline normally reports the status of its last command, which would be that of head.
        // PIPESTATUS gives onecid's end, passed on by timeout.
        script += "; exit ${PIPESTATUS[" + std::to_string(stage) + "]}";
        // PIPESTATUS is an array of bash, so /bin/sh would not do here.
        result = RunProcess("/bin/bash", { "-c", script }, "");
    }
    // An endless line is reported as long, unless the output's end stopped onecid first.
    std::string err = result.err;
    // Whether this report appears depends on timing, so it is removed if it stands first and the
    // strict comparison below covers the rest. The report cuts at 80 characters of input and not
    // of shown text: 80 zeros appear as 320 characters.
    if (const std::string longLine
        = "onecid: line 1: longer than 65536 bytes: " + Repeated("\\x00", 80) + "\n";
        c.source == Source::Zeros && err.starts_with(longLine))
        err.erase(0, longLine.size());
    // Quiet for a reader that has gone, a write error for a full device.
    const bool full = c.sink == Sink::Full;
    EXPECT_EQ(result.out, "");
    // The full standard error is added to the message, because err may have lost its first line.
    EXPECT_EQ(err, full ? kWriteError : "") << result.err;
    EXPECT_EQ(result.status, full ? 2 : kClosedOutput);
}

// Closed is paired with finite input and ReaderLeaves with endless input, so both a first write
// that fails and a later one are covered. The -t cases repeat the sources with text conversion,
// which must notice the end of the output in the same way.
INSTANTIATE_TEST_SUITE_P(ClosedPipe, OnecidOutputEnd,
    testing::Values(EndCase { "Lines", {}, Source::Lines, Sink::Closed },
        EndCase { "LinesInText", { "-t" }, Source::Lines, Sink::Closed },
        EndCase { "Arguments", { G, I }, Source::None, Sink::Closed },
        EndCase { "ArgumentsInText", { "-t", G }, Source::None, Sink::Closed },
        EndCase { "EndlessLine", {}, Source::Zeros, Sink::ReaderLeaves },
        EndCase { "EndlessLineInText", { "-t" }, Source::Zeros, Sink::ReaderLeaves },
        EndCase { "EndlessLines", {}, Source::EndlessLines, Sink::ReaderLeaves },
        EndCase { "EndlessLinesInText", { "-t" }, Source::EndlessLines, Sink::ReaderLeaves }),
    EndCaseName);

// A failed write must not pass for success even where little is written, as with --help and
// --version: the status is 2. The endless cases repeat this across the options, since a mode that
// ignored the failed write would run until timeout stops it. EndlessLinesToGuid repeats I, the
// form that -g is meant for.
INSTANTIATE_TEST_SUITE_P(FullDevice, OnecidOutputEnd,
    testing::Values(EndCase { "Help", { "--help" }, Source::None, Sink::Full },
        EndCase { "Version", { "--version" }, Source::None, Sink::Full },
        EndCase { "Arguments", { G, I }, Source::None, Sink::Full },
        EndCase { "ArgumentsInText", { "-t", G }, Source::None, Sink::Full },
        EndCase { "ArgumentsInfo", { "--info", G }, Source::None, Sink::Full },
        EndCase { "EndlessLine", {}, Source::Zeros, Sink::Full },
        EndCase { "EndlessLineInText", { "-t" }, Source::Zeros, Sink::Full },
        EndCase { "EndlessLines", {}, Source::EndlessLines, Sink::Full },
        EndCase { "EndlessLinesToInternal", { "-i" }, Source::EndlessLines, Sink::Full },
        EndCase { "EndlessLinesToGuid", { "-g" }, Source::EndlessLines, Sink::Full, I },
        EndCase { "EndlessLinesStrict", { "-i", "-s" }, Source::EndlessLines, Sink::Full },
        EndCase { "EndlessLinesOutputForm", { "-o", "mssql" }, Source::EndlessLines, Sink::Full },
        EndCase { "EndlessLinesUpper", { "--upper" }, Source::EndlessLines, Sink::Full },
        EndCase { "EndlessLinesInfo", { "--info" }, Source::EndlessLines, Sink::Full },
        EndCase { "EndlessLinesInText", { "-t" }, Source::EndlessLines, Sink::Full },
        // Lines that stop the fast path: the general rules' way out must stop too.
        EndCase { "EndlessBracedLines", {}, Source::EndlessLines, Sink::Full, "{" + G + "}" }),
    EndCaseName);

// The word after the script becomes $0, so the path of the program needs no quoting inside it. The
// converted output still arrives, but a report that cannot be written raises the status from 1 to
// 2.
TEST(OnecidStreams, FailedReportIsAWriteError)
{
    const ProcessResult result
        = RunProcess("/bin/sh", { "-c", "\"$0\" hello 2>/dev/full", kExe }, "");
    EXPECT_EQ(result.out, "hello\n");
    EXPECT_EQ(result.status, 2);
}

// A directory can be opened for reading, and the failure comes with the first read. This gets past
// the opening of standard input and tests onecid's own handling of a read error.
TEST(OnecidStreams, UnreadableInputIsAReadError)
{
    const ProcessResult result = RunProcess(kExe, {}, "", "/");
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "onecid: read error: Is a directory\n");
    EXPECT_EQ(result.status, 2);
}

// A file on standard input is converted where it lies; the result must be that of a pipe, also
// for identifiers across the blocks it is taken in, and from where the descriptor was left.
// A file cut while onecid converts it where it lies: the lost pages read as zeros, which must
// not go on into the output past the block that met them.
TEST(OnecidStreams, InTextInputFileShrinkingIsAReadError)
{
    // The process number keeps test programs that run at the same time from sharing a file.
    const std::string path = testing::TempDir() + "onecid_shrinking_" + std::to_string(getpid());
    {
        std::FILE *file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        // A line is 64 bytes, so the loop writes 1048576 of them, 64 MiB. The file holds no zero
        // bytes and no identifiers, so a zero in the output can come from nothing but the pages
        // that were cut off.
        const std::string line = std::string(63, 'x') + "\n";
        for (int i = 0; i < 64 * 1024 * 1024 / 64; ++i)
            ASSERT_EQ(std::fwrite(line.data(), 1, line.size(), file), line.size());
        // Closing flushes the buffered rest; onecid must find the file at its full length when it
        // starts.
        std::fclose(file);
    }
    // The reader takes a byte, so onecid runs (and waits on the full pipe), then cuts the file.
    const ProcessResult result = RunProcess("/bin/bash",
        { "-c",
            "\"$0\" -t <\"$1\" | { dd bs=1 count=1 status=none >/dev/null; truncate -s 4096 "
            "\"$1\"; cat; } | tr -d -c '\\000' | wc -c; echo \"${PIPESTATUS[0]}\"",
            kExe, path },
        "");
    // Removed before the checks, since a failed ASSERT leaves the function at once.
    std::remove(path.c_str());
    const std::size_t lf = result.out.find('\n');
    ASSERT_NE(lf, std::string::npos) << result.out;
    // A few zeros may get out with the block that was being written at that moment, hence a bound
    // of 1 MiB and not zero. Carrying on through the lost part would give close to 64 MiB.
    EXPECT_LT(std::stoul(result.out.substr(0, lf)), 1024u * 1024u) << "zero bytes written";
    EXPECT_EQ(result.out.substr(lf + 1), "2\n");
    EXPECT_EQ(result.err, "onecid: read error: the input file shrank while being read\n");
}

// A file that is both input and output, as cat refuses it: nothing written, the file as it was.
// Cut to nothing first (>), it is an empty input, as for cat. The file size limit ends a program
// that takes its own output as input before it fills the disk.
TEST(OnecidStreams, InputFileIsOutputFileRefused)
{
    const std::string path = testing::TempDir() + "onecid_self_" + std::to_string(getpid());
    const struct {
        const char *redirections;
        std::vector<std::string> args;
        bool refused;
    } cases[] = {
        { "<\"$f\" >>\"$f\"", {}, true }, { "<\"$f\" >>\"$f\"", { "-t" }, true },
        { "<\"$f\" >>\"$f\"", { "-t", "--row-binary" }, true },
        { "<\"$f\" 1<>\"$f\"", { "-i" }, true }, // written over from its start
        { "<\"$f\" >\"$f\"", {}, false },
        { "<\"$f\" >>\"$f\"", { G }, false }, // arguments: the input is not read
    };
    for (const auto &c : cases) {
        const std::string content = G + "\n" + I + "\n";
        ASSERT_TRUE(WriteFile(path, content));
        std::vector<std::string> args = { "-c",
            "ulimit -f 64; f=$1; shift; \"$0\" \"$@\" " + std::string(c.redirections), kExe, path };
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ProcessResult result = RunProcess("/bin/sh", args, "");
        std::string after;
        if (std::FILE *file = std::fopen(path.c_str(), "rb")) {
            char buffer[4096];
            for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
                after.append(buffer, n);
            std::fclose(file);
        }
        SCOPED_TRACE(std::string(c.redirections) + " " + testing::PrintToString(c.args));
        if (c.refused) {
            EXPECT_EQ(result.err, "onecid: input file is output file\n");
            EXPECT_EQ(result.status, 2);
            EXPECT_EQ(after, content);
        } else {
            EXPECT_EQ(result.status, 0) << result.err;
        }
    }
    std::remove(path.c_str());
}

TEST(OnecidStreams, InTextFromAFileAsFromAPipe)
{
    std::string input;
    for (int i = 0; input.size() < 700000; ++i)
        input += std::string(static_cast<std::size_t>(i % 53), 'z') + " 0x" + IU + " " + G + "\n";
    const std::string path = testing::TempDir() + "onecid_in_text_file.txt";
    ASSERT_TRUE(WriteFile(path, input));
    const ProcessResult piped = RunProcess(kExe, { "-t" }, input);
    ASSERT_EQ(piped.status, 0);
    ASSERT_EQ(piped.out.find(G), std::string::npos);
    EXPECT_EQ(RunProcess(kExe, { "-t" }, "", path.c_str()).out, piped.out);
    const ProcessResult skipped = RunProcess("/bin/sh",
        { "-c", "{ dd bs=5 count=1 status=none >/dev/null; \"$0\" -t; } < \"$1\"", kExe, path },
        "");
    EXPECT_EQ(skipped.out, RunProcess(kExe, { "-t" }, input.substr(5)).out);
    EXPECT_EQ(skipped.status, 0);
    std::remove(path.c_str());
}

// A large file on standard input is converted in chunks cut after a line end, on several
// threads (on Windows as on Linux); the result must be the single-threaded one of a pipe wherever
// the chunks' edges fall.
constexpr std::size_t kChunk = onecid::cli::kTextChunk;
// Both sizes come from the program's own header, so the cases below stay on the edges if the sizes
// are changed.
constexpr std::size_t kParallelMin = onecid::cli::kParallelTextMin;

// Lines of tokens, near misses and words in two scripts, about size bytes (cut at size), ending
// in eol.
std::string LogLines(std::size_t size, unsigned seed, const std::string &eol = "\n")
{
    // Besides the accepted tokens there are near misses: 31 or 33 digits, 35 characters of a GUID,
    // and tokens touching a letter or underscore. Cyrillic and accented letters take two bytes in
    // UTF-8, so a check of the neighbouring character has to look further than one byte.
    const std::string pieces[]
        = { G, GU, I, IU, "0x" + IU, "\\x" + I, "\\\\x" + I, "Я" + G, G + "é", "é " + I, "x" + I,
              I + "0", "deadbeef", "12345", "Пользователь", "{\"#\"," + G + ",1:" + I + "}",
              "'" + G + "'", "0x" + I.substr(1), G.substr(0, 35), "\t", "_" + I };
    std::mt19937 random(seed);
    std::string text;
    while (text.size() < size) {
        // Takes 0 to 11 pieces per line, so empty lines occur too.
        for (unsigned n = random() % 12; n > 0; --n) {
            text += pieces[random() % std::size(pieces)];
            // About a quarter of the pieces get no blank after them. They run into the next one
            // and form words that must not be converted in part.
            text += random() % 4 == 0 ? "" : " ";
        }
        text += eol;
    }
    // The cut gives the exact length that the edge cases depend on. It may fall inside a token, a
    // CR LF pair or a two-byte letter.
    text.resize(size);
    return text;
}

// Text of exactly size bytes that ends in a blank, so that what follows starts a token.
std::string Filler(std::size_t size, unsigned seed)
{
    // size must be at least 1, because size - 1 would otherwise wrap around to a huge length.
    std::string text = LogLines(size - 1, seed);
    return text + " ";
}

std::string OneLine(std::size_t size, unsigned seed)
{
    // Replacing the line ends one for one keeps the length, so the result is a single line of
    // exactly size bytes.
    std::string text = LogLines(size, seed);
    for (char &c : text)
        c = c == '\n' ? ' ' : c;
    return text;
}

struct ChunkCase {
    const char *name;
    // Made when the case runs: megabytes in every test process would count towards the memory
    // tests' children, which start as copies of it.
    std::function<std::string()> input;
    // Text conversion is the default; a case that sets its own list has to name -t again.
    std::vector<std::string> args = { "-t" };
};

void PrintTo(const ChunkCase &c, std::ostream *os)
{
    *os << c.name;
}

class OnecidFileInChunks : public testing::TestWithParam<ChunkCase> { };

TEST_P(OnecidFileInChunks, AsFromAPipe)
{
    const ChunkCase &c = GetParam();
    const std::string input = c.input();
    const std::string path = testing::TempDir() + "onecid_chunks_" + std::to_string(getpid());
    ASSERT_TRUE(WriteFile(path, input));
    const ProcessResult piped = RunProcess(kExe, c.args, input);
    const ProcessResult mapped = RunProcess(kExe, c.args, "", path.c_str());
    // onecid.exe under Wine: the same bytes as the Linux onecid, too.
    if (kExe != ONECID_EXE) {
        EXPECT_TRUE(RunProcess(ONECID_EXE, c.args, "", path.c_str()).out == mapped.out)
            << "differs from Linux";
    }
    std::remove(path.c_str());
    ASSERT_EQ(piped.status, 0) << piped.err;
    ASSERT_NE(piped.out, input) << "nothing converted";
    EXPECT_EQ(mapped.err, "");
    EXPECT_EQ(mapped.status, 0);
    ASSERT_EQ(mapped.out.size(), piped.out.size());
    // The first difference, rather than megabytes of both.
    const auto differ = std::mismatch(mapped.out.begin(), mapped.out.end(), piped.out.begin());
    EXPECT_TRUE(differ.first == mapped.out.end())
        << "differs at byte " << differ.first - mapped.out.begin() << ": "
        << std::string(differ.first, std::min(differ.first + 80, mapped.out.end()));
}

INSTANTIATE_TEST_SUITE_P(Edges, OnecidFileInChunks,
    testing::Values(ChunkCase { "JustTooSmall", [] { return LogLines(kParallelMin - 1, 1); } },
        ChunkCase { "SmallestInChunks", [] { return LogLines(kParallelMin, 2); } },
        ChunkCase { "Lines", [] { return LogLines(kParallelMin + 3 * kChunk + 12345, 3); } },
        ChunkCase { "CrLf", [] { return LogLines(kParallelMin + kChunk, 4, "\r\n"); } },
        ChunkCase { "NoFinalLf", [] { return LogLines(kParallelMin + 7, 5) + " 0x" + I; } },
        // The last LF that a chunk may end at: a token on either side of it.
        ChunkCase { "LfEndingAChunk",
            [] {
                return Filler(kChunk - 1 - G.size(), 6) + G + "\n" + I + " "
                    + LogLines(kParallelMin, 7);
            } },
        ChunkCase { "LfJustPastAChunk",
            [] {
                return Filler(kChunk - G.size(), 8) + G + "\n" + I + " "
                    + LogLines(kParallelMin, 9);
            } },
        ChunkCase { "CrLfAtAChunkEdge",
            [] {
                return Filler(kChunk - 2 - I.size(), 10) + I + "\r\n" + G + " "
                    + LogLines(kParallelMin, 11);
            } },
        ChunkCase { "TokenAcrossAChunkEdge",
            [] { return Filler(kChunk - 18, 12) + G + " " + LogLines(kParallelMin, 13); } },
        // Word characters of two bytes beside tokens at either side of the edge.
        ChunkCase { "WordCharactersAtAChunkEdge",
            [] {
                return Filler(kChunk - 3 - G.size(), 14) + G + "Я\n" + "é" + I + " " + I + "é\nЯ"
                    + LogLines(kParallelMin, 15);
            } },
        ChunkCase { "LineLongerThanAChunk",
            [] {
                return LogLines(kChunk + kChunk / 2, 16) + "\n" + OneLine(3 * kChunk + 5, 17) + "\n"
                    + LogLines(kParallelMin, 18);
            } },
        ChunkCase { "LongLinesOneAfterAnother",
            [] {
                return OneLine(2 * kChunk, 19) + "\n" + OneLine(kChunk + 1, 20) + "\n"
                    + LogLines(kChunk / 3, 21) + "\n" + OneLine(kChunk, 22) + "\n"
                    + LogLines(kParallelMin, 23);
            } },
        ChunkCase { "LongLastLine",
            [] { return LogLines(kParallelMin, 24) + "\n" + OneLine(5 * kChunk / 2, 25) + I; } },
        ChunkCase { "OneLine", [] { return OneLine(kParallelMin + kChunk / 2, 26); } },
        ChunkCase { "OtherForm", [] { return LogLines(kParallelMin, 27); },
            { "-t", "-o", "mssql", "--upper" } },
        ChunkCase { "GuidsOnly", [] { return LogLines(kParallelMin, 28); }, { "-t", "-i" } },
        // After a byte order mark, the mapping's start is no page's: the mark written back first.
        ChunkCase { "ByteOrderMark", [] { return kBom + LogLines(kParallelMin + kChunk, 29); } },
        ChunkCase {
            "Utf16", [] { return Utf16("\uFEFF" + LogLines(kParallelMin / 2, 30) + "Жук 😀"); } }),
    [](const testing::TestParamInfo<ChunkCase> &info) { return std::string(info.param.name); });

// A large file is converted with threads, or, on one CPU, without; an output to a file (rather
// than a pipe that the test reads) lets the writer run ahead of the workers, so that it must wait
// for each chunk, also in a slot that a chunk before it used.
TEST(OnecidFileInChunksSlots, WriterWaitsForEveryChunk)
{
    const std::string input = LogLines(kParallelMin + 20 * kChunk, 40) + "\n";
    const std::string path = testing::TempDir() + "onecid_slots_" + std::to_string(getpid());
    ASSERT_TRUE(WriteFile(path, input));
    const ProcessResult piped = RunProcess(kExe, { "-t", "-o", "mssql", "--upper" }, input);
    for (const char *cpus : { "0,1", "0" }) {
        const std::string script = "taskset -c \"$2\" \"$0\" -t -o mssql --upper < \"$1\" > "
                                   "\"$1.out\" && cat \"$1.out\"";
        const ProcessResult mapped = RunProcess("/bin/sh", { "-c", script, kExe, path, cpus }, "");
        EXPECT_EQ(mapped.status, 0) << mapped.err;
        EXPECT_TRUE(mapped.out == piped.out) << "on CPUs " << cpus;
    }
    std::remove(path.c_str());
    std::remove((path + ".out").c_str());
}

// What happens to the input file while onecid -t converts it where it lies.
struct ChangeCase {
    const char *name;
    const char *change; ///< shell commands on the file "$f", once onecid waits on its output
    bool shrinks; ///< the run ends with the read error; else it converts the file as it was
};

void PrintTo(const ChangeCase &c, std::ostream *os)
{
    *os << c.name;
}

class OnecidChangingFile : public testing::TestWithParam<std::tuple<ChangeCase, bool>> { };

// Whatever happens to the file, no byte is made up (the input holds no NUL, the zeros of lost
// pages would show as such) and the output is a prefix of the whole file's conversion. onecid
// writes into a FIFO whose reader takes one byte, changes the file, then reads the rest; by then
// onecid waits on the full FIFO far before the file's end (a few chunks in flight: megabytes).
TEST_P(OnecidChangingFile, WritesNothingTheFileDoesNotHold)
{
    const auto &[c, threads] = GetParam();
    static const std::string input = LogLines(kParallelMin * 2 + 1234, 41) + "\n";
    static const std::string converted = RunProcess(kExe, { "-t" }, input).out;
    const std::string path = testing::TempDir() + "onecid_changing_" + std::to_string(getpid());
    ASSERT_TRUE(WriteFile(path, input));
    const std::string script
        = std::string("f=$1; p=$f.fifo; rm -f \"$p\"; mkfifo \"$p\" || exit 9\n")
        + (threads ? "" : "taskset -c 0 ") + "\"$0\" -t < \"$f\" > \"$p\" 2> \"$f.err\" & pid=$!\n"
        + "exec 3< \"$p\"\n"
          "dd bs=1 count=1 status=none <&3\n"
          "threads=$(ls /proc/$pid/task | wc -l)\n"
        + c.change
        + "\ncat <&3\n"
          "wait $pid; status=$?\n"
          "cat \"$f.err\" >&2; rm -f \"$p\" \"$f.err\"\n"
          "echo \"status $status threads $threads\" >&2\n";
    const ProcessResult result = RunProcess("/bin/bash", { "-c", script, kExe, path }, "");
    std::remove(path.c_str());
    EXPECT_EQ(result.out.find('\0'), std::string::npos) << "a zero byte written";
    EXPECT_TRUE(converted.starts_with(result.out))
        << "not a prefix of the conversion: " << result.out.size() << " bytes";
    const std::string tail = std::string("status ") + (c.shrinks ? "2" : "0") + " threads ";
    if (c.shrinks) {
        EXPECT_LT(result.out.size(), converted.size());
        EXPECT_EQ(result.err.substr(0, result.err.find('\n') + 1),
            "onecid: read error: the input file shrank while being read\n");
    } else {
        EXPECT_EQ(result.out.size(), converted.size());
    }
    const std::size_t at = result.err.find("status ");
    ASSERT_NE(at, std::string::npos) << result.err;
    EXPECT_EQ(result.err.substr(at, tail.size()), tail) << result.err;
    // One CPU, one thread: the threads follow the CPUs that the process may use.
    const int running = std::atoi(result.err.c_str() + at + tail.size());
    if (threads)
        EXPECT_GT(running, 1);
    else
        EXPECT_EQ(running, 1);
}

INSTANTIATE_TEST_SUITE_P(Changes, OnecidChangingFile,
    testing::Combine(
        testing::Values(
            // No SIGBUS: the kernel shows zeros past the new end within the page.
            ChangeCase { "CutInsideTheLastPage",
                "truncate -s $(( $(stat -c %s \"$f\") - 10 )) \"$f\"", true },
            ChangeCase { "CutMidFile", "truncate -s 40000000 \"$f\"", true },
            ChangeCase { "CutToZero", "truncate -s 0 \"$f\"", true },
            // What is added after the start is not read: the file as it was when onecid began.
            ChangeCase {
                "Append", "printf '%s\\n' 11d9f4f79f2cc0e194cd4881a8370030 >> \"$f\"", false },
            ChangeCase { "ReplacedByRename",
                "printf 'other\\n' > \"$f.new\" && mv \"$f.new\" \"$f\"", false }),
        testing::Bool()),
    [](const testing::TestParamInfo<std::tuple<ChangeCase, bool>> &info) {
        return std::string(std::get<0>(info.param).name)
            + (std::get<1>(info.param) ? "Threads" : "OneCpu");
    });

struct MemoryCase {
    const char *name;
    std::string script; ///< for sh -c, with the program as $0 and the arguments below as $1...
    std::vector<std::string> args;
    std::string out;
    std::string err; ///< what standard error starts with
    // False where the report goes on after the part given in err; then just its start is compared.
    bool errWhole; ///< and that it is all of it
    int status;
    // Smaller inputs would fit into this limit even if they were held whole, so the scripts feed
    // far more than it, up to 1 GiB, except for the 10 MB line.
    long maxKiB = 16 * 1024; ///< peak resident size of onecid and the shell's other programs
};

void PrintTo(const MemoryCase &c, std::ostream *os)
{
    *os << c.name;
}

// The input is made in the shell, so that the test's own memory is not counted.
const std::string kOneGibOfZeros = "head -c 1073741824 /dev/zero | ";
// The word appended after the trailing blank becomes ARGV[1] and is printed 135000 times without a
// line end. Printing it through %s keeps a percent sign in it from being taken as a format. With
// nothing but a BEGIN block, awk does not try to open that word as a file.
const std::string kRepeat = "awk -v n=135000 'BEGIN { while (n--) printf \"%s\", ARGV[1] }' ";

class OnecidMemory : public testing::TestWithParam<MemoryCase> { };

TEST_P(OnecidMemory, StaysFlat)
{
    const MemoryCase &c = GetParam();
    // sh takes the first word after the script as $0 and the following ones as $1 and up, so the
    // program has to stand before the case's own arguments.
    std::vector<std::string> args { "-c", c.script, kExe };
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ProcessResult result = RunProcess("/bin/sh", args, "");
    EXPECT_EQ(result.out, c.out);
    if (c.errWhole)
        EXPECT_EQ(result.err, c.err);
    else
        EXPECT_EQ(result.err.rfind(c.err, 0), 0u) << result.err;
    EXPECT_EQ(result.status, c.status);
    // For children the peak is that of the largest one waited for so far, not a sum, and it does
    // not go down again. The figure therefore belongs to this case just when no bigger child ran
    // earlier in the same process.
    rusage usage {};
    ASSERT_EQ(getrusage(RUSAGE_CHILDREN, &usage), 0);
    EXPECT_LT(usage.ru_maxrss, c.maxKiB) << "peak resident KiB of onecid and the shell's others";
}

// Large results are reduced inside the shell, by wc or md5sum, so that the test does not have to
// collect them. TenMegabyteLine repeats 75 bytes 135000 times, about 10.1 MB, and compares its
// checksum with that of the expected text built in the same way. The file case has 4194304 lines
// that grow from 64 to 66 bytes; its limit of 64 MiB is a quarter of the file, so pages that
// stayed counted would exceed it.
INSTANTIATE_TEST_SUITE_P(Streams, OnecidMemory,
    testing::Values(MemoryCase { "OneGibLine", kOneGibOfZeros + "\"$0\" > /dev/null", {}, "",
                        "onecid: line 1: longer than 65536 bytes: \\x00", false, 1 },
        MemoryCase { "OneGibLineOfText", kOneGibOfZeros + "\"$0\" -t | wc -c", {}, "1073741824\n",
            "", true, 0 },
        // A query's IN (...) list: one 10 MB line, every token converted, the memory that of a
        // short line.
        MemoryCase { "TenMegabyteLineOfIdentifiersInFull",
            "a=$(" + kRepeat + "\"0x$1, '$2',\" | \"$0\" -t | md5sum); b=$(" + kRepeat
                + "\"$4, '$3',\" | md5sum); [ \"$a\" = \"$b\" ] && echo same",
            { IU, G, I, GU }, "same\n", "", true, 0 },
        // A regular file on standard input is mapped; the pages read must not stay counted to
        // the process till the end. 256 MiB of lines of 64 bytes, one identifier each (34 bytes
        // in, 36 out).
        MemoryCase { "FileConvertedWhereItLies",
            "yes \"x 0x$2 abcdefghijklmnopqrstuvwxyz\" 2>/dev/null | head -c 268435456 > \"$1\" && "
            "\"$0\" -t < \"$1\" | wc -c; rm -f \"$1\"",
            { testing::TempDir() + "onecid_mapped_" + std::to_string(getpid()), IU },
            std::to_string(268435456 / 64 * 66) + "\n", "", true, 0, 64 * 1024 }),
    [](const testing::TestParamInfo<MemoryCase> &info) { return std::string(info.param.name); });

// Out of memory ends the run with a message and status 2, never an abort, from the writer or
// from any worker (under each limit below, some of them cannot have their chunk's buffer), and
// what was written is a prefix of the conversion. The lowest limits leave no room for the
// mapping: the file is then read, and converted whole.
TEST(OnecidMemory, OutOfMemoryIsAnError)
{
    const std::string input = LogLines(2 * kParallelMin, 42) + "\n";
    const std::string path = testing::TempDir() + "onecid_limited_" + std::to_string(getpid());
    ASSERT_TRUE(WriteFile(path, input));
    const std::string converted = RunProcess(kExe, { "-t" }, input).out;
    int failed = 0;
    for (int limit = 40000; limit <= 240000; limit += 20000) {
        SCOPED_TRACE("ulimit -v " + std::to_string(limit));
        const ProcessResult result = RunProcess("/bin/sh",
            { "-c", "ulimit -v $2 && exec \"$0\" -t < \"$1\"", kExe, path, std::to_string(limit) },
            "");
        EXPECT_TRUE(result.status == 0 || result.status == 2) << result.status << result.err;
        if (result.status == 2) {
            ++failed;
            EXPECT_EQ(result.err, "onecid: out of memory\n");
            EXPECT_TRUE(converted.starts_with(result.out)) << result.out.size() << " bytes";
        } else if (result.status == 0) {
            EXPECT_TRUE(result.out == converted);
        }
    }
    std::remove(path.c_str());
    EXPECT_GT(failed, 0) << "no limit ran out of memory";
}

// A RowBinary value of 300 MB under a limit of 200 MB: the values before it are written.
TEST(OnecidMemory, OutOfMemoryInARowBinaryValue)
{
    std::string head = std::string(1, static_cast<char>(G.size())) + G;
    for (unsigned long long n = 300000000; n != 0; n >>= 7)
        head += static_cast<char>((n & 0x7F) | (n >= 0x80 ? 0x80 : 0));
    const std::string path = testing::TempDir() + "onecid_value_" + std::to_string(getpid());
    ASSERT_TRUE(WriteFile(path, head));
    const ProcessResult result = RunProcess("/bin/sh",
        { "-c",
            "{ cat \"$1\"; head -c 300000000 /dev/zero 2>/dev/null; } | (ulimit -v 200000 && exec "
            "\"$0\" -t "
            "--row-binary)",
            kExe, path },
        "");
    std::remove(path.c_str());
    EXPECT_EQ(result.out, std::string(1, static_cast<char>(I.size())) + I);
    EXPECT_EQ(result.err, "onecid: out of memory\n");
    EXPECT_EQ(result.status, 2);
}

} // namespace
