// The contract of the onecid executable, checked through its real standard streams.
#include "process.h"

#include <cctype>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

const std::string kExe = TestedProgram(ONECID_EXE);

const std::string G = "a8370030-4881-94cd-11d9-f4f79f2cc0e1";
const std::string GU = "A8370030-4881-94CD-11D9-F4F79F2CC0E1";
const std::string I = "11d9f4f79f2cc0e194cd4881a8370030";
const std::string IU = "11D9F4F79F2CC0E194CD4881A8370030";

struct Case {
    const char *name;
    std::vector<std::string> args;
    std::string input;
    std::string out;
    std::string err = {};
    int status = 0;
};

void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.name;
}
std::string CaseName(const testing::TestParamInfo<Case> &info)
{
    return info.param.name;
}

std::string NotRecognised(int line, const std::string &shown)
{
    return "onecid: line " + std::to_string(line) + ": not a recognised identifier: " + shown
        + "\n";
}

std::string Usage(const std::string &message)
{
    return "onecid: " + message + "\nTry 'onecid --help' for more information.\n";
}

class Onecid : public testing::TestWithParam<Case> { };

TEST_P(Onecid, WritesReportsAndExits)
{
    const Case &c = GetParam();
    const ProcessResult result = RunProcess(kExe, c.args, c.input);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.status, c.status);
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
        Case { "TableNumberGuid", {}, "30456:" + G + "\n", I + "\n" },
        Case { "TableNumberInternal", {}, "30456:" + I + "\n", G + "\n" },
        Case { "Link", {}, "e1cib/data/Справочник.Номенклатура?ref=" + I + "\n", G + "\n" },
        Case { "LinkBehindAddress", {},
            "e1c://server/base/#e1cib/data/Catalog.Items?ref=" + I + "\n", G + "\n" },
        Case { "BlanksAround", {}, " \t" + G + "\t \n", I + "\n" }),
    CaseName);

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
        Case { "StrictRejectsBlanks", { "-i", "-s" }, " " + G + "\n", " " + G + "\n",
            "onecid: line 1: not a GUID:  " + G + "\n", 1 },
        Case { "StrictRejectsGuidAsInternal", { "-g", "-s" }, G + "\n", G + "\n",
            "onecid: line 1: not an internal identifier: " + G + "\n", 1 }),
    CaseName);

INSTANTIATE_TEST_SUITE_P(OutputForms, Onecid,
    testing::Values(Case { "GuidAsGuid", { "-o", "guid" }, G + "\n", G + "\n" },
        Case { "InternalAsGuid", { "--output=guid" }, I + "\n", G + "\n" },
        Case { "GuidAsInternal", { "-o", "internal" }, G + "\n", I + "\n" },
        Case { "InternalAsInternal", { "-o", "internal" }, "0x" + I + "\n", I + "\n" },
        Case { "MsSqlIsUpper", { "-o", "mssql", "--lower" }, G + "\n", "0x" + IU + "\n" },
        Case { "PgIsLower", { "-o", "pg", "--upper" }, GU + "\n", "\\x" + I + "\n" },
        Case { "OtherIsDefault", { "-o", "other" }, I + "\n", G + "\n" },
        Case { "Upper", { "--upper" }, I + "\n", GU + "\n" },
        Case { "LastCaseWins", { "--upper", "--lower" }, GU + "\n", I + "\n" }),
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

std::string LongLine(int line, char shown)
{
    return "onecid: line " + std::to_string(line)
        + ": longer than 65536 bytes: " + std::string(80, shown) + "\n";
}

std::string Repeated(const std::string &text, int times)
{
    std::string result;
    for (int i = 0; i < times; ++i)
        result += text;
    return result;
}

const std::string kLong(70000, 'a');
const std::string kAtLimit(65536, 'a');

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
        Case { "PgLiteral", { "-t" }, "id = E'\\\\x" + I + "'\n", "id = E'\\" + G + "'\n" },
        Case { "SurroundingsStay", { "--in-text" }, "{" + G + "} 30456:" + I + " ?ref=" + I + "\n",
            "{" + I + "} 30456:" + G + " ?ref=" + G + "\n" },
        Case { "DashesAreNotPartOfTokens", { "-t" }, "-" + G + "-\n", "-" + I + "-\n" },
        Case { "WordNeighboursKeepText", { "-t" },
            "x" + G + " " + G + "_ a0x" + I + " " + I + "9 y\\x" + I + "\n",
            "x" + G + " " + G + "_ a0x" + I + " " + I + "9 y\\x" + I + "\n" },
        Case { "OnlyToInternal", { "-t", "-i" }, G + " " + I + "\n", I + " " + I + "\n" },
        Case { "OnlyToGuid", { "-t", "-g" }, G + " " + I + "\n", G + " " + G + "\n" },
        Case { "OutputForm", { "-t", "-o", "mssql" }, "id=" + G + ";\n", "id=0x" + IU + ";\n" },
        Case { "Upper", { "-t", "--upper" }, "id=" + G + "\n", "id=" + IU + "\n" },
        Case { "NoIdentifierNoReport", { "-t" }, "plain text\n", "plain text\n" }),
    CaseName);

const std::string kV1Info
    = "guid=e0e0e0e0-6a40-11e8-80c8-001e67a0b8fc internal=80c8001e67a0b8fc11e86a40e0e0e0e0 "
      "mssql=0x80C8001E67A0B8FC11E86A40E0E0E0E0 pg=\\x80c8001e67a0b8fc11e86a40e0e0e0e0 "
      "version=1 variant=rfc4122 time=2018-06-07T10:52:31.8085344Z node=00:1e:67:a0:b8:fc\n";

// The --info line of an identifier: its forms, then tail.
std::string Info(const std::string &guid, const std::string &internal, const std::string &tail)
{
    std::string upper = internal;
    for (char &c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return "guid=" + guid + " internal=" + internal + " mssql=0x" + upper + " pg=\\x" + internal
        + " " + tail + "\n";
}

INSTANTIATE_TEST_SUITE_P(Info, Onecid,
    testing::Values(
        Case { "Version1", { "--info" }, "e0e0e0e0-6a40-11e8-80c8-001e67a0b8fc\n", kV1Info },
        Case { "FromInternal", { "--info", "80c8001e67a0b8fc11e86a40e0e0e0e0" }, "", kV1Info },
        Case { "StartOfTime", { "--info", "00000000-0000-1000-8000-000000000000" }, "",
            "guid=00000000-0000-1000-8000-000000000000 internal=80000000000000001000000000000000 "
            "mssql=0x80000000000000001000000000000000 pg=\\x80000000000000001000000000000000 "
            "version=1 variant=rfc4122 time=1582-10-15T00:00:00.0000000Z "
            "node=00:00:00:00:00:00\n" },
        Case { "Version4HasNoTime", { "--info", "0f8fad5b-d9cb-469f-a165-70867728950e" }, "",
            "guid=0f8fad5b-d9cb-469f-a165-70867728950e internal=a16570867728950e469fd9cb0f8fad5b "
            "mssql=0xA16570867728950E469FD9CB0F8FAD5B pg=\\xa16570867728950e469fd9cb0f8fad5b "
            "version=4 variant=rfc4122\n" },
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
            Usage("unknown output form 'xml' (other, guid, internal, mssql, pg)"), 2 },
        Case { "OutputWithDirection", { "-i", "-o", "guid" }, "", "",
            Usage("--output cannot be combined with --to-internal or --to-guid"), 2 },
        Case { "StrictWithoutDirection", { "-s" }, "", "",
            Usage("--strict needs --to-internal or --to-guid"), 2 },
        Case { "InfoInText", { "--info", "-t" }, "", "",
            Usage("--info cannot be combined with --in-text or --output"), 2 }),
    CaseName);

TEST(OnecidHelp, GoesToStandardOutput)
{
    for (const char *option : { "-h", "--help" }) {
        const ProcessResult result = RunProcess(kExe, { option }, "");
        EXPECT_EQ(result.out.rfind("usage: onecid [OPTION]... [ID]...\n", 0), 0u) << option;
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.status, 0);
    }
}

TEST(OnecidStreams, ClosedOutputEndsItQuietlyAsItEndsCat)
{
    std::string input;
    for (int i = 0; i < 200000; ++i)
        input += G + "\n";
    for (const std::vector<std::string> &args :
        { std::vector<std::string> {}, std::vector<std::string> { "-t" } }) {
        const ProcessResult result = RunWithClosedOutput(kExe, args, input);
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.status, 128 + SIGPIPE);
    }
}

TEST(OnecidStreams, ClosedOutputStopsAnEndlessLine)
{
    // An endless input without LF: onecid must notice the closed output, not read on for ever,
    // and end as cat does there.
    for (const char *args : { "", "-t" }) {
        const ProcessResult result = RunProcess("/bin/bash",
            { "-c", "timeout 60 \"$0\" $1 </dev/zero | head -c 1 >/dev/null; echo ${PIPESTATUS[0]}",
                kExe, args },
            "");
        EXPECT_EQ(result.out, "141\n") << args;
        EXPECT_EQ(result.err.find("write error"), std::string::npos) << args;
    }
}

TEST(OnecidStreams, FailedReportIsAWriteError)
{
    const ProcessResult result
        = RunProcess("/bin/sh", { "-c", "\"$0\" hello 2>/dev/full", kExe }, "");
    EXPECT_EQ(result.out, "hello\n");
    EXPECT_EQ(result.status, 2);
}

TEST(OnecidStreams, HelpToAFullDeviceIsAWriteError)
{
    for (const char *option : { "--help", "--version" }) {
        const ProcessResult result
            = RunProcess("/bin/sh", { "-c", "\"$0\" \"$1\" >/dev/full", kExe, option }, "");
        EXPECT_EQ(result.err, "onecid: write error: No space left on device\n") << option;
        EXPECT_EQ(result.status, 2) << option;
    }
}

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
    const std::string path = testing::TempDir() + "onecid_shrinking_" + std::to_string(getpid());
    {
        std::FILE *file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        const std::string line = std::string(63, 'x') + "\n";
        for (int i = 0; i < 64 * 1024 * 1024 / 64; ++i)
            ASSERT_EQ(std::fwrite(line.data(), 1, line.size(), file), line.size());
        std::fclose(file);
    }
    // The reader takes a byte, so onecid runs (and waits on the full pipe), then cuts the file.
    const ProcessResult result = RunProcess("/bin/bash",
        { "-c",
            "\"$0\" -t <\"$1\" | { dd bs=1 count=1 status=none >/dev/null; truncate -s 4096 "
            "\"$1\"; cat; } | tr -d -c '\\000' | wc -c; echo \"${PIPESTATUS[0]}\"",
            kExe, path },
        "");
    std::remove(path.c_str());
    const std::size_t lf = result.out.find('\n');
    ASSERT_NE(lf, std::string::npos) << result.out;
    EXPECT_LT(std::stoul(result.out.substr(0, lf)), 1024u * 1024u) << "zero bytes written";
    EXPECT_EQ(result.out.substr(lf + 1), "2\n");
    EXPECT_EQ(result.err, "onecid: read error: the input file shrank while being read\n");
}

TEST(OnecidStreams, InTextFromAFileAsFromAPipe)
{
    std::string input;
    for (int i = 0; input.size() < 700000; ++i)
        input += std::string(static_cast<std::size_t>(i % 53), 'z') + " 0x" + IU + " " + G + "\n";
    const std::string path = testing::TempDir() + "onecid_in_text_file.txt";
    {
        std::FILE *file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        ASSERT_EQ(std::fwrite(input.data(), 1, input.size(), file), input.size());
        std::fclose(file);
    }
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

TEST(OnecidMemory, StaysFlatForAOneGibLine)
{
    const ProcessResult result = RunProcess(
        "/bin/sh", { "-c", "head -c 1073741824 /dev/zero | \"$0\" > /dev/null", kExe }, "");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err.rfind("onecid: line 1: longer than 65536 bytes: \\x00", 0), 0u);
    rusage usage {};
    ASSERT_EQ(getrusage(RUSAGE_CHILDREN, &usage), 0);
    EXPECT_LT(usage.ru_maxrss, 16 * 1024) << "peak resident KiB of onecid, head and sh";
}

TEST(OnecidMemory, StaysFlatForAOneGibLineOfText)
{
    const ProcessResult result = RunProcess(
        "/bin/sh", { "-c", "head -c 1073741824 /dev/zero | \"$0\" -t | wc -c", kExe }, "");
    EXPECT_EQ(result.out, "1073741824\n");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
    rusage usage {};
    ASSERT_EQ(getrusage(RUSAGE_CHILDREN, &usage), 0);
    EXPECT_LT(usage.ru_maxrss, 16 * 1024) << "peak resident KiB of onecid, head, wc and sh";
}

TEST(OnecidMemory, StaysFlatForAFileConvertedWhereItLies)
{
    // A regular file on standard input is mapped; the pages read must not stay counted to the
    // process till the end. 256 MiB of lines of 64 bytes, one identifier each (34 bytes in, 36
    // out).
    const std::string path = testing::TempDir() + "onecid_mapped_" + std::to_string(getpid());
    const ProcessResult result = RunProcess("/bin/sh",
        { "-c",
            "yes \"x 0x$2 abcdefghijklmnopqrstuvwxyz\" 2>/dev/null | head -c 268435456 > \"$1\" && "
            "\"$0\" -t < \"$1\" | wc -c",
            kExe, path, IU },
        "");
    std::remove(path.c_str());
    EXPECT_EQ(result.out, std::to_string(268435456 / 64 * 66) + "\n");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
    rusage usage {};
    ASSERT_EQ(getrusage(RUSAGE_CHILDREN, &usage), 0);
    EXPECT_LT(usage.ru_maxrss, 64 * 1024) << "peak resident KiB of onecid, sh and the others";
}

TEST(OnecidMemory, ConvertsATenMegabyteLineOfIdentifiersInFull)
{
    // A query's IN (...) list: one 10 MB line, every token converted, the memory that of a
    // short line. The line is made in the shell, so that the test's own memory is not counted.
    const std::string repeat = "awk -v n=135000 'BEGIN { while (n--) printf \"%s\", ARGV[1] }' ";
    const std::string script
        = repeat + "\"0x$1, '$2',\" | \"$0\" -t | md5sum; " + repeat + "\"$4, '$3',\" | md5sum";
    const ProcessResult result = RunProcess("/bin/sh", { "-c", script, kExe, IU, G, I, GU }, "");
    ASSERT_EQ(result.out.size(), 2 * 36u);
    EXPECT_EQ(result.out.substr(0, 36), result.out.substr(36));
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
    rusage usage {};
    ASSERT_EQ(getrusage(RUSAGE_CHILDREN, &usage), 0);
    EXPECT_LT(usage.ru_maxrss, 16 * 1024) << "peak resident KiB of onecid, sh and the others";
}

} // namespace
