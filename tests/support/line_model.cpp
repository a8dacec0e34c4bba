/*
 * Works out, with plain string rules, the text that given options should produce for a line or a
 * whole input. ModelLines splits the input and keeps its line endings, while ModelLine picks one
 * of three paths: replacement inside text, conversion by position, or reading the whole line as
 * one identifier. On the last path Recognise or ReadAs yields a Found holding the digits in GUID
 * order, and Written or Info builds the output from it, so reading and writing forms stay
 * independent. A line that is not recognised comes back unchanged, and no state is kept between
 * calls.
 */
#include "line_model.h"

#include "in_text.h"
#include "in_text_reference.h"
#include "memory_streams.h"
#include "position_reference.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>

namespace onecid::test {
namespace {

bool IsHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// True for an empty string; IsGuid and IsInternal check the size first.
bool AllHex(std::string_view s)
{
    for (const char c : s)
        if (!IsHex(c))
            return false;
    return true;
}

// "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx" of hexadecimal digits.
bool IsGuid(std::string_view s)
{
    return s.size() == 36 && s[8] == '-' && s[13] == '-' && s[18] == '-' && s[23] == '-'
        && AllHex(s.substr(0, 8)) && AllHex(s.substr(9, 4)) && AllHex(s.substr(14, 4))
        && AllHex(s.substr(19, 4)) && AllHex(s.substr(24));
}

bool IsInternal(std::string_view s)
{
    return s.size() == 32 && AllHex(s);
}

// An identifier found on a line, in GUID order whatever form it came in.
struct Found {
    // Whether the identifier counts as GUID input. It decides which form OutputForm::Other means
    // and which fixed direction leaves the line alone.
    bool asGuid;
    std::string guid;
};

// Takes either plain form with nothing around it. The internal form is reordered here, so later
// code handles a single order; the case of the digits is kept.
std::optional<Found> Bare(std::string_view s)
{
    if (IsGuid(s))
        return Found { true, std::string(s) };
    if (IsInternal(s))
        return Found { false, InternalToGuidByPosition(s) };
    return std::nullopt;
}

// Changes ASCII letters alone, so the bytes of multi-byte UTF-8 characters pass through untouched.
std::string Lower(std::string s)
{
    for (char &c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// AsTyped matches neither branch and returns the text as it came.
std::string InCase(std::string s, LetterCase letterCase)
{
    for (char &c : s)
        if (letterCase == LetterCase::Upper && c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        else if (letterCase == LetterCase::Lower && c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Space, tab and the Unicode space separators (category Zs) in UTF-8.
constexpr std::string_view kBlanks[]
    = { " ", "\t", "\u00A0", "\u1680", "\u2000", "\u2001", "\u2002", "\u2003", "\u2004", "\u2005",
          "\u2006", "\u2007", "\u2008", "\u2009", "\u200A", "\u202F", "\u205F", "\u3000" };

std::string_view Trimmed(std::string_view s)
{
    // Repeats until a full pass removes nothing, since one blank can hide another that was tested
    // earlier. With a tab and then a space in front, the first pass drops the tab, the second the
    // space, and the third ends the loop.
    for (bool more = true; more;) {
        more = false;
        for (const std::string_view blank : kBlanks) {
            if (s.starts_with(blank))
                s.remove_prefix(blank.size()), more = true;
            if (s.ends_with(blank))
                s.remove_suffix(blank.size()), more = true;
        }
    }
    return s;
}

// The prefix must already be in lower case, because only s is lowered.
bool StartsNoCase(std::string_view s, std::string_view lowerPrefix)
{
    return s.size() >= lowerPrefix.size()
        && Lower(std::string(s.substr(0, lowerPrefix.size()))) == lowerPrefix;
}

// The shapes a line may hold one identifier in: blanks around; bare; in braces; a URN; an OData
// guid'...'; 0x, \x or \\x before the internal form; a table number and ":" before a bare one; a
// navigation link "e1cib/...?ref=<internal>", also behind "e1c://...#".
std::optional<Found> Recognise(std::string_view s)
{
    s = Trimmed(s);
    if (auto found = Bare(s))
        return found;
    if (s.size() == 38 && s.front() == '{' && s.back() == '}')
        return Bare(s.substr(1, 36));
    // Bare would also take 32 digits, so IsGuid is asked first: "urn:uuid:" before an internal
    // form is refused. The guid'...' shape below does the same.
    if (s.size() >= 9 && Lower(std::string(s.substr(0, 9))) == "urn:uuid:")
        return IsGuid(s.substr(9)) ? Bare(s.substr(9)) : std::nullopt;
    if (s.size() == 42 && Lower(std::string(s.substr(0, 5))) == "guid'" && s.back() == '\'')
        return IsGuid(s.substr(5, 36)) ? Bare(s.substr(5, 36)) : std::nullopt;
    if (s.size() == 35 && (s.starts_with("\\\\x") || s.starts_with("\\\\X")))
        return IsInternal(s.substr(3)) ? Bare(s.substr(3)) : std::nullopt;
    if (s.size() == 34
        && (s.starts_with("0x") || s.starts_with("0X") || s.starts_with("\\x")
            || s.starts_with("\\X")))
        return IsInternal(s.substr(2)) ? Bare(s.substr(2)) : std::nullopt;
    // At least one digit must precede the first colon, and what follows must be bare: a blank
    // after the colon makes the line unrecognised.
    const std::size_t colon = s.find(':');
    if (colon != std::string_view::npos && colon > 0
        && s.substr(0, colon).find_first_not_of("0123456789") == std::string_view::npos)
        return Bare(s.substr(colon + 1));
    if (s.size() >= 37 && Lower(std::string(s.substr(s.size() - 37, 5))) == "?ref="
        && IsInternal(s.substr(s.size() - 32))) {
        const std::string_view head = s.substr(0, s.size() - 32);
        const std::size_t hash = head.find('#');
        if (StartsNoCase(head, "e1cib/")
            || (StartsNoCase(head, "e1c://") && hash != std::string_view::npos
                && StartsNoCase(head.substr(hash + 1), "e1cib/")))
            return Bare(s.substr(s.size() - 32));
    }
    return std::nullopt;
}

// SQL Server's uniqueidentifier text of an internal identifier: bytes 4 3 2 1 - 6 5 - 8 7 - 9 10 -
// 11 to 16, each byte two digits.
std::string UniqueIdentifier(const std::string &internal)
{
    // Bytes are numbered from 1, so byte(4) is characters 6 and 7. An internal identifier starting
    // with 11d9f4f7 gives a first group of f7f4d911.
    const auto byte = [&](int number) { return internal.substr(2 * (number - 1), 2); };
    return byte(4) + byte(3) + byte(2) + byte(1) + "-" + byte(6) + byte(5) + "-" + byte(8) + byte(7)
        + "-" + byte(9) + byte(10) + "-" + byte(11) + byte(12) + byte(13) + byte(14) + byte(15)
        + byte(16);
}

// The internal identifier of a uniqueidentifier text (36 characters).
std::string FromUniqueIdentifier(std::string_view text)
{
    // Undoes UniqueIdentifier: offsets count characters of the text, and 8, 13, 18 and 23 are
    // skipped as hyphens. Byte 1 comes from offset 6, byte 5 from offset 11.
    const auto at = [&](std::size_t offset) { return std::string(text.substr(offset, 2)); };
    return at(6) + at(4) + at(2) + at(0) + at(11) + at(9) + at(16) + at(14) + at(19) + at(21)
        + at(24) + at(26) + at(28) + at(30) + at(32) + at(34);
}

// The case asked for, or else the given one.
LetterCase Or(LetterCase asked, LetterCase otherwise)
{
    return asked == LetterCase::AsTyped ? otherwise : asked;
}

// Upper case unless lower was asked for, so AsTyped gives upper case too.
std::string UniqueIdentifierInCase(const std::string &internal, LetterCase letterCase)
{
    return InCase(UniqueIdentifier(internal),
        letterCase == LetterCase::Lower ? LetterCase::Lower : LetterCase::Upper);
}

// The line read as exactly the given form, as --from reads it.
std::optional<Found> ReadAs(InputForm form, std::string_view s)
{
    s = Trimmed(s);
    switch (form) {
    case InputForm::Guid:
        return IsGuid(s) ? Bare(s) : std::nullopt;
    case InputForm::Internal:
        return IsInternal(s) ? Bare(s) : std::nullopt;
    case InputForm::MsSql:
    case InputForm::Pg:
        if (s.size() != 34 || s[0] != (form == InputForm::MsSql ? '0' : '\\')
            || (s[1] != 'x' && s[1] != 'X'))
            return std::nullopt;
        return IsInternal(s.substr(2)) ? Bare(s.substr(2)) : std::nullopt;
    case InputForm::UniqueIdentifier:
        // Braces are accepted for this form alone; the others must be bare after trimming.
        if (s.size() == 38 && s.front() == '{' && s.back() == '}')
            s = s.substr(1, 36);
        if (!IsGuid(s))
            return std::nullopt;
        // The text looks like a GUID but its bytes are in another order, so it is marked as not a
        // GUID. OutputForm::Other then writes it as one.
        return Found { false, InternalToGuidByPosition(FromUniqueIdentifier(s)) };
    }
    return std::nullopt;
}

// Expects a hexadecimal digit and does not check. Setting bit 0x20 folds the case, so 'B' and 'b'
// both give 11.
unsigned HexDigitValue(char c)
{
    return c <= '9' ? static_cast<unsigned>(c - '0') : static_cast<unsigned>((c | 0x20) - 'a' + 10);
}

// Shifts in four bits a digit, so 16 digits fill the value and more would push the first ones out.
std::uint64_t HexNumber(std::string_view s)
{
    std::uint64_t value = 0;
    for (const char c : s)
        value = value << 4 | HexDigitValue(c);
    return value;
}

// A version 1 time (100 ns steps since 1582-10-15 UTC) in ISO 8601, by the C++ calendar.
std::string Time(std::uint64_t ticks)
{
    using namespace std::chrono;
    // One day in steps of 100 ns: 86400 seconds times 10000000. A tick count of 864000000001 gives
    // 1582-10-16T00:00:00.0000001Z.
    constexpr std::uint64_t kPerDay = 864000000000ULL;
    const sys_days day
        = sys_days(year(1582) / October / 15) + days(static_cast<std::int64_t>(ticks / kPerDay));
    const year_month_day date(day);
    const std::uint64_t inDay = ticks % kPerDay, seconds = inDay / 10000000;
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02llu:%02llu:%02llu.%07lluZ",
        static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
        static_cast<unsigned>(date.day()), static_cast<unsigned long long>(seconds / 3600),
        static_cast<unsigned long long>(seconds / 60 % 60),
        static_cast<unsigned long long>(seconds % 60),
        static_cast<unsigned long long>(inDay % 10000000));
    return text;
}

// Takes the identifier in GUID order. The mssql and pg fields have a fixed case whatever
// letterCase says; the time and node fields are added for version 1 with the rfc4122 variant.
std::string Info(const std::string &guid, LetterCase letterCase)
{
    const std::string internal = GuidToInternalByPosition(guid);
    std::string line = "guid=" + InCase(guid, letterCase)
        + " internal=" + InCase(internal, letterCase) + " mssql=0x"
        + InCase(internal, LetterCase::Upper) + " pg=\\x" + InCase(internal, LetterCase::Lower)
        + " uniqueidentifier=" + UniqueIdentifierInCase(internal, letterCase)
        + " version=" + static_cast<char>(Lower(guid.substr(14, 1))[0]) + " variant=";
    // The first digit of the fourth group gives the variant: 0 to 7, 8 to b, c and d, e and f. A
    // group starting 11d9 is therefore "ncs".
    const unsigned variant = HexDigitValue(guid[19]);
    line += variant < 8 ? "ncs" : variant < 12 ? "rfc4122" : variant < 14 ? "microsoft" : "future";
    if (variant >= 8 && variant < 12 && guid[14] == '1') {
        // Joins 12, 16 and 32 bits, high part first, into a 60-bit count. The digit at offset 14
        // is left out because it is the version.
        const std::uint64_t ticks = HexNumber(guid.substr(15, 3)) << 48
            | HexNumber(guid.substr(9, 4)) << 32 | HexNumber(guid.substr(0, 8));
        line += " time=" + Time(ticks) + " node=";
        for (int i = 0; i < 6; ++i)
            line += (i > 0 ? ":" : "") + InCase(guid.substr(24 + 2 * i, 2), letterCase);
    }
    return line;
}

std::string Written(const Found &found, OutputForm form, LetterCase letterCase)
{
    // Other means the opposite of what was read, so it is settled before the switch.
    if (form == OutputForm::Other)
        form = found.asGuid ? OutputForm::Internal : OutputForm::Guid;
    const std::string internal = GuidToInternalByPosition(found.guid);
    switch (form) {
    case OutputForm::Guid:
        return InCase(found.guid, letterCase);
    case OutputForm::MsSql:
        return "0x" + InCase(internal, Or(letterCase, LetterCase::Upper));
    case OutputForm::Pg:
        return "\\x" + InCase(internal, Or(letterCase, LetterCase::Lower));
    case OutputForm::UniqueIdentifier:
        return UniqueIdentifierInCase(internal, letterCase);
    default:
        return InCase(internal, letterCase);
    }
}

} // namespace

std::string ModelLine(const cli::Options &options, std::string_view line)
{
    // Both flags are false for any other direction, in which case in-text mode accepts both forms
    // and the check for an already converted line never applies.
    const bool toInternal = options.direction == Direction::ToInternal;
    const bool toGuid = options.direction == Direction::ToGuid;
    if (options.inText) {
        // The plain token rules; a long line, which costs them as much as a thousand short ones
        // under a fuzzer's instrumentation, goes through the block converter, which
        // fuzz_in_text holds to the same rules.
        if (line.size() <= 1024)
            return cli::ConvertInTextByLines(
                line, !toGuid, !toInternal, options.output, options.letterCase);
        std::string converted;
        StringSink out(converted);
        InTextConverter text(!toGuid, !toInternal, options.output, options.letterCase);
        text.Feed(line, out);
        text.Finish(out);
        // Finish must run before Flush so that what it writes is flushed as well, and both before
        // converted is returned.
        out.Flush();
        return converted;
    }
    // A fixed direction converts any text by position (the first 36 characters at most).
    if ((toInternal || toGuid) && !options.strict && !options.info)
        return InCase(toInternal ? GuidToInternalByPosition(line) : InternalToGuidByPosition(line),
            options.letterCase);
    // The limit counts the whole line, blanks included; exactly 65536 bytes are still read.
    if (line.size() > 65536)
        return std::string(line);
    std::optional<Found> found;
    if (options.direction == Direction::From)
        found = ReadAs(options.from, line);
    else if (options.strict)
        found = ReadAs(toInternal ? InputForm::Guid : InputForm::Internal, line);
    else
        found = Recognise(line);
    // Already in the form the direction asks for, so the line is kept as typed, even with info
    // set.
    if (found && ((found->asGuid && toGuid) || (!found->asGuid && toInternal)))
        found.reset();
    if (!found)
        return std::string(line);
    return options.info ? Info(found->guid, options.letterCase)
                        : Written(*found, options.output, options.letterCase);
}

std::string ModelLines(const cli::Options &options, std::string_view input)
{
    std::string out;
    while (!input.empty()) {
        const std::size_t lf = input.find('\n');
        std::string_view line = input.substr(0, lf);
        // A CR belongs to the line ending only when an LF follows; at the end of the input it
        // stays part of the line.
        const bool cr = lf != std::string_view::npos && line.ends_with('\r');
        line.remove_suffix(cr);
        out += ModelLine(options, line);
        // The last line had no LF, so none is added. Input that ends in LF leaves the loop through
        // its condition, without an extra empty line.
        if (lf == std::string_view::npos)
            break;
        out += cr ? "\r\n" : "\n";
        input.remove_prefix(lf + 1);
    }
    return out;
}

} // namespace onecid::test
