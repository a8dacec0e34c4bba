/*
 * Turns a piece of text into an identifier and writes it back in other notations. RecogniseShape
 * strips blanks, tries the accepted spellings in turn and yields a form plus a view into the
 * input, copying nothing. WriteIdentifier takes that pair, moves the digit groups when the form
 * changes and adjusts letter case; WriteInfo calls it repeatedly to build one labelled line, then
 * decodes version and variant. The writers neither check digits nor add a terminating null, so
 * they rely on an already recognised identifier and a large enough buffer.
 */
#include "identifier.h"

#include <cstdint>
#include <cstring>

namespace onecid::cli {
namespace {

constexpr std::string_view kUrnPrefix = "urn:uuid:";
constexpr std::string_view kRefMarker = "?ref=";
constexpr std::string_view kLinkPrefix = "e1cib/";
constexpr std::string_view kSchemePrefix = "e1c://";

// Only s is folded to lower case, so prefix must already be lower case or its letters never match.
bool StartsWithNoCase(std::string_view s, std::string_view prefix)
{
    if (s.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        const char c = s[i] >= 'A' && s[i] <= 'Z' ? static_cast<char>(s[i] | 0x20) : s[i];
        if (c != prefix[i])
            return false;
    }
    return true;
}

std::optional<Identifier> Bare(std::string_view s)
{
    if (IsBareGuid(s))
        return Identifier { Form::Guid, s };
    if (IsBareInternal(s))
        return Identifier { Form::Internal, s };
    return std::nullopt;
}

// A navigation link: "e1cib/...?ref=<32 hex>", optionally behind "e1c://...#".
std::optional<Identifier> Link(std::string_view s)
{
    // Keeps the subtraction below from wrapping and guarantees the 32 readable characters that
    // IsHex32 expects.
    if (s.size() < kRefMarker.size() + kInternalSize)
        return std::nullopt;
    // The identifier is taken from the end, so a link with anything after its 32 digits is
    // refused.
    const std::string_view id = s.substr(s.size() - kInternalSize);
    const std::string_view head = s.substr(0, s.size() - kInternalSize);
    if (!head.ends_with(kRefMarker) || !IsHex32(id.data()))
        return std::nullopt;
    if (head.starts_with(kLinkPrefix))
        return Identifier { Form::Internal, id };
    if (head.starts_with(kSchemePrefix)) {
        const std::size_t hash = head.find('#');
        if (hash != std::string_view::npos && head.substr(hash + 1).starts_with(kLinkPrefix))
            return Identifier { Form::Internal, id };
    }
    return std::nullopt;
}

char Hex(unsigned value, LetterCase letterCase)
{
    const char *digits = letterCase == LetterCase::Upper ? "0123456789ABCDEF" : "0123456789abcdef";
    return digits[value & 15];
}

std::uint64_t HexNumber(const char *p, std::size_t n)
{
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < n; ++i)
        value = value << 4 | HexValue(p[i]);
    return value;
}

char *Put(char *out, std::string_view s)
{
    std::memcpy(out, s.data(), s.size());
    return out + s.size();
}

// Fills the field from the right and pads with zeros: 7 in width 2 gives "07". Digits beyond width
// are dropped from the left.
char *PutNumber(char *out, std::uint64_t value, int width)
{
    for (int i = width - 1; i >= 0; --i, value /= 10)
        out[i] = static_cast<char>('0' + value % 10);
    return out + width;
}

// Days since 1970-01-01 to a proleptic Gregorian date (H. Hinnant's civil_from_days).
void CivilFromDays(std::int64_t z, std::int64_t &y, unsigned &m, unsigned &d)
{
    // Moves day 0 to 0000-03-01, so that a leap day falls at the end of a counted year. Day 0
    // (1970-01-01) becomes 719468: era 4, doe 135080, yoe 369, doy 306, mp 10, hence day 1, month
    // 1, year 369 + 1600 + 1 = 1970.
    z += 719468;
    // Division truncates toward zero; the adjustment makes it round down for negative days, so doe
    // stays within 0 to 146096.
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    // January and February close a year counted from March, so they belong to the next calendar
    // year.
    y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2);
}

// Version 1 time: 100 ns intervals since 1582-10-15 00:00 UTC, written as ISO 8601 in UTC.
char *PutTime(char *out, std::uint64_t ticks)
{
    constexpr std::uint64_t kTicksPerDay = 864000000000ULL;
    constexpr std::int64_t kDays1582To1970 = 141427;
    const std::uint64_t inDay = ticks % kTicksPerDay;
    std::int64_t year;
    unsigned month, day;
    CivilFromDays(
        static_cast<std::int64_t>(ticks / kTicksPerDay) - kDays1582To1970, year, month, day);
    const std::uint64_t seconds = inDay / 10000000;
    // A 60-bit tick count ends in the year 5236, so four digits are enough.
    out = PutNumber(out, static_cast<std::uint64_t>(year), 4);
    *out++ = '-';
    out = PutNumber(out, month, 2);
    *out++ = '-';
    out = PutNumber(out, day, 2);
    *out++ = 'T';
    out = PutNumber(out, seconds / 3600, 2);
    *out++ = ':';
    out = PutNumber(out, seconds / 60 % 60, 2);
    *out++ = ':';
    out = PutNumber(out, seconds % 60, 2);
    *out++ = '.';
    out = PutNumber(out, inDay % 10000000, 7);
    *out++ = 'Z';
    return out;
}

} // namespace

void ApplyCase(char *begin, char *end, LetterCase letterCase)
{
    if (letterCase == LetterCase::AsTyped)
        return;
    const char from = letterCase == LetterCase::Upper ? 'a' : 'A';
    // Without a branch: hex letters are as unpredictable as the identifiers. Blocks of a fixed
    // size let the compiler use vector instructions for the 32 or 36 characters of an identifier.
    const auto flip = [from](char c) {
        // The unsigned difference is below 26 only for letters of the case to change, and the
        // shifted 1 toggles bit 0x20: for Upper, 'b' gives 1 and becomes 'B', while '7' wraps to
        // 214 and stays.
        return static_cast<char>(c ^ ((static_cast<unsigned char>(c - from) < 26) << 5));
    };
    char *p = begin;
    for (; end - p >= 16; p += 16)
        for (int i = 0; i < 16; ++i)
            p[i] = flip(p[i]);
    for (; p != end; ++p)
        *p = flip(*p);
}

// The result points into the caller's text, which must outlive it.
std::optional<Identifier> RecogniseShape(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    if (auto id = Bare(s))
        return id;
    if (s.size() == kGuidSize + 2 && s.front() == '{' && s.back() == '}')
        return Bare(s.substr(1, kGuidSize));
    if (StartsWithNoCase(s, kUrnPrefix))
        return IsBareGuid(s.substr(kUrnPrefix.size()))
            ? std::optional(Identifier { Form::Guid, s.substr(kUrnPrefix.size()) })
            : std::nullopt;
    // The size test comes first, so s[0] and s[1] exist; 0x20 lets an upper-case X through.
    if (s.size() == kInternalSize + 2 && (s[0] == '0' || s[0] == '\\') && (s[1] | 0x20) == 'x') {
        if (IsHex32(s.data() + 2))
            return Identifier { Form::Internal, s.substr(2) };
        return std::nullopt;
    }
    // A decimal number and a colon may precede a bare identifier; the number itself is ignored.
    std::size_t digits = 0;
    while (digits < s.size() && s[digits] >= '0' && s[digits] <= '9')
        ++digits;
    if (digits > 0 && digits < s.size() && s[digits] == ':')
        return Bare(s.substr(digits + 1));
    return Link(s);
}

// Needs room for up to 36 characters at out, which must not overlap id.text, since the digits are
// copied with memcpy.
std::size_t WriteIdentifier(Identifier id, OutputForm form, LetterCase letterCase, char *out)
{
    // Other means the opposite of the form that was read, settled here before the switch.
    if (form == OutputForm::Other)
        form = id.form == Form::Guid ? OutputForm::Internal : OutputForm::Guid;
    std::size_t size = 0;
    char *internal = out;
    switch (form) {
    case OutputForm::Guid:
        if (id.form == Form::Guid)
            std::memcpy(out, id.text.data(), kGuidSize);
        else
            ShuffleToGuid(id.text.data(), out);
        size = kGuidSize;
        break;
    case OutputForm::MsSql:
    case OutputForm::Pg:
        out[0] = form == OutputForm::MsSql ? '0' : '\\';
        out[1] = 'x';
        internal = out + 2;
        // Each literal has a fixed letter case, overriding the caller's choice.
        letterCase = form == OutputForm::MsSql ? LetterCase::Upper : LetterCase::Lower;
        // Counts the two prefix characters; the shared case below adds the 32 digits.
        size = 2;
        [[fallthrough]];
    case OutputForm::Internal:
    case OutputForm::Other:
        if (id.form == Form::Internal)
            std::memcpy(internal, id.text.data(), kInternalSize);
        else
            ShuffleToInternal(id.text.data(), internal);
        size += kInternalSize;
        break;
    }
    // Starts at the first digit: 36 - 32 - 4 = 0 for a GUID, 34 - 32 = 2 for a literal, whose 'x'
    // must stay lower case.
    ApplyCase(
        out + size - kInternalSize - (form == OutputForm::Guid ? 4 : 0), out + size, letterCase);
    return size;
}

std::size_t WriteInfo(Identifier id, LetterCase letterCase, char *out)
{
    char *const start = out;
    char guid[kGuidSize];
    WriteIdentifier(id, OutputForm::Guid, LetterCase::AsTyped, guid);
    out = Put(out, "guid=");
    out += WriteIdentifier(id, OutputForm::Guid, letterCase, out);
    out = Put(out, " internal=");
    out += WriteIdentifier(id, OutputForm::Internal, letterCase, out);
    out = Put(out, " mssql=");
    out += WriteIdentifier(id, OutputForm::MsSql, letterCase, out);
    out = Put(out, " pg=");
    out += WriteIdentifier(id, OutputForm::Pg, letterCase, out);

    // Offsets 14 and 19 are the first digits of the third and fourth groups.
    const unsigned version = HexValue(guid[14]);
    const unsigned variantBits = HexValue(guid[19]);
    out = Put(out, " version=");
    *out++ = Hex(version, LetterCase::Lower);
    out = Put(out, " variant=");
    const bool rfc = variantBits >= 8 && variantBits < 12;
    out = Put(out,
        variantBits < 8        ? "ncs"
            : rfc              ? "rfc4122"
            : variantBits < 14 ? "microsoft"
                               : "future");
    if (rfc && version == 1) {
        // The high 12 bits follow the version digit, the middle 16 are group 2 and the low 32
        // group 1: 6ba7b810-9dad-11d1-... gives 0x1d19dad6ba7b810.
        const std::uint64_t ticks
            = (HexNumber(guid + 15, 3) << 48) | (HexNumber(guid + 9, 4) << 32) | HexNumber(guid, 8);
        out = Put(out, " time=");
        out = PutTime(out, ticks);
        out = Put(out, " node=");
        for (int i = 0; i < 6; ++i) {
            if (i > 0)
                *out++ = ':';
            *out++ = guid[24 + 2 * i];
            *out++ = guid[25 + 2 * i];
        }
        // The node was copied from the as-typed GUID, so its 17 characters (12 digits, 5 colons)
        // still need the requested case.
        ApplyCase(out - 17, out, letterCase);
    }
    return static_cast<std::size_t>(out - start);
}

} // namespace onecid::cli
