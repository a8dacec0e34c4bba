// What a UUID says about itself: version, variant and, for version 1, its time and node.
#include "onecid/description.h"

#include "chars.h"

#include <cstring>
#include <string_view>

namespace onecid {
namespace {

using layout::kGroups;

// Where the fields sit in the GUID text: the version is the first digit of group 3, the variant
// the first of group 4; the time is the rest of group 3, then groups 2 and 1; the node is group 5.
constexpr std::size_t kVersionAt = kGroups[2].guidOffset;
constexpr std::size_t kVariantAt = kGroups[3].guidOffset;
constexpr std::size_t kNodeAt = kGroups[4].guidOffset;
static_assert(
    kGroups[4].size == 12 && kGroups[0].size == 8 && kGroups[1].size == 4 && kGroups[2].size == 4);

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

char *PutNumber(char *out, std::uint64_t value, int width)
{
    for (int i = width - 1; i >= 0; --i, value /= 10)
        out[i] = static_cast<char>('0' + value % 10);
    return out + width;
}

// Days since 1970-01-01 to a proleptic Gregorian date (H. Hinnant's civil_from_days).
void CivilFromDays(std::int64_t z, std::int64_t &y, unsigned &m, unsigned &d)
{
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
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

// The description of a GUID text.
Description DescribeGuid(const char *guid)
{
    Description description {};
    description.version = HexValue(guid[kVersionAt]);
    const unsigned variantBits = HexValue(guid[kVariantAt]);
    description.variant = variantBits < 8 ? Variant::Ncs
        : variantBits < 12                ? Variant::Rfc4122
        : variantBits < 14                ? Variant::Microsoft
                                          : Variant::Future;
    if (description.variant == Variant::Rfc4122 && description.version == 1) {
        description.time = HexNumber(guid + kVersionAt + 1, kGroups[2].size - 1) << 48
            | HexNumber(guid + kGroups[1].guidOffset, kGroups[1].size) << 32
            | HexNumber(guid + kGroups[0].guidOffset, kGroups[0].size);
        for (std::size_t i = 0; i < description.node.size(); ++i)
            description.node[i] = static_cast<unsigned char>(HexNumber(guid + kNodeAt + 2 * i, 2));
    }
    return description;
}

} // namespace

Description Describe(Identifier id)
{
    char guid[kGuidSize];
    WriteIdentifier(id, OutputForm::Guid, LetterCase::AsTyped, guid);
    return DescribeGuid(guid);
}

std::size_t WriteDescription(Identifier id, LetterCase letterCase, char *out)
{
    char *const start = out;
    out = Put(out, "guid=");
    // The GUID as written, in the letter case asked for, is what the rest is read from.
    const char *const guid = out;
    out += WriteIdentifier(id, OutputForm::Guid, letterCase, out);
    out = Put(out, " internal=");
    out += WriteIdentifier(id, OutputForm::Internal, letterCase, out);
    // The literals as SQL Server and PostgreSQL write them, whatever the case asked for.
    out = Put(out, " mssql=");
    out += WriteIdentifier(id, OutputForm::MsSql, LetterCase::AsTyped, out);
    out = Put(out, " pg=");
    out += WriteIdentifier(id, OutputForm::Pg, LetterCase::AsTyped, out);
    out = Put(out, " uniqueidentifier=");
    out += WriteIdentifier(id, OutputForm::UniqueIdentifier, letterCase, out);

    const Description description = DescribeGuid(guid);
    out = Put(out, " version=");
    *out++ = "0123456789abcdef"[description.version];
    static constexpr std::string_view kVariantNames[] = { "ncs", "rfc4122", "microsoft", "future" };
    out = Put(out, " variant=");
    out = Put(out, kVariantNames[static_cast<int>(description.variant)]);
    if (description.time) {
        out = Put(out, " time=");
        out = PutTime(out, *description.time);
        // The node's digits as the GUID above has them.
        out = Put(out, " node=");
        for (std::size_t i = 0; i < description.node.size(); ++i) {
            if (i > 0)
                *out++ = ':';
            *out++ = guid[kNodeAt + 2 * i];
            *out++ = guid[kNodeAt + 2 * i + 1];
        }
    }
    return static_cast<std::size_t>(out - start);
}

} // namespace onecid
