// Writing an identifier in the output forms, and the 16 bytes of a reference.
#include "chars.h"
#include "onecid/identifier.h"
#include "shuffle.h"

#include <cstring>

namespace onecid {
namespace {

// A uuid's 16 bytes hold the five groups of hexadecimal digits in GUID order, a reference's 16
// bytes in the internal identifier's order: every group has an even number of digits, so whole
// bytes move. Byte i of a reference is byte kUuidByte[i] of the uuid.
constexpr std::array<unsigned char, 16> MakeUuidBytes()
{
    std::array<unsigned char, 16> uuidByte {};
    for (std::size_t i = 0; i < layout::kGroups.size(); ++i) {
        const layout::Group &group = layout::kGroups[i];
        // The GUID text has a dash before each group but the first.
        for (std::size_t k = 0; k < group.size / 2; ++k)
            uuidByte[group.internalOffset / 2 + k]
                = static_cast<unsigned char>((group.guidOffset - i) / 2 + k);
    }
    return uuidByte;
}
constexpr std::array<unsigned char, 16> kUuidByte = MakeUuidBytes();

// SQL Server keeps a uniqueidentifier's first three fields little-endian: the byte of the
// reference (two digits of the internal identifier) shown in each place of its text.
constexpr std::array<unsigned char, 16> kUniqueIdentifierByte
    = { 3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15 };

// Where the digits of a uniqueidentifier's place-th byte lie in its text: a GUID text's layout.
constexpr std::size_t UniqueIdentifierOffset(std::size_t place)
{
    std::size_t offset = 2 * place;
    for (std::size_t number = 2; number <= layout::kGroups.size(); ++number)
        offset += layout::DashBefore(number) <= offset;
    return offset;
}
static_assert(UniqueIdentifierOffset(15) == kGuidSize - 2);

} // namespace

void ApplyCase(char *begin, char *end, LetterCase letterCase)
{
    if (letterCase == LetterCase::AsTyped)
        return;
    const char from = letterCase == LetterCase::Upper ? 'a' : 'A';
    // Without a branch: hex letters are as unpredictable as the identifiers. Blocks of a fixed
    // size let the compiler use vector instructions for the 32 or 36 characters of an identifier.
    const auto flip = [from](char c) {
        return static_cast<char>(c ^ ((static_cast<unsigned char>(c - from) < 26) << 5));
    };
    char *p = begin;
    for (; end - p >= 16; p += 16)
        for (int i = 0; i < 16; ++i)
            p[i] = flip(p[i]);
    for (; p != end; ++p)
        *p = flip(*p);
}

void InternalToUniqueIdentifier(const char *internal, char *out)
{
    for (std::size_t place = 0; place < kUniqueIdentifierByte.size(); ++place)
        std::memcpy(
            out + UniqueIdentifierOffset(place), internal + 2 * kUniqueIdentifierByte[place], 2);
    for (std::size_t number = 2; number <= layout::kGroups.size(); ++number)
        out[layout::DashBefore(number)] = '-';
}

void UniqueIdentifierToInternal(const char *text, char *internal)
{
    for (std::size_t place = 0; place < kUniqueIdentifierByte.size(); ++place)
        std::memcpy(
            internal + 2 * kUniqueIdentifierByte[place], text + UniqueIdentifierOffset(place), 2);
}

std::size_t WriteIdentifier(Identifier id, OutputForm form, LetterCase letterCase, char *out)
{
    if (form == OutputForm::Other)
        form = id.form() == Form::Guid ? OutputForm::Internal : OutputForm::Guid;
    std::size_t size = 0;
    char *internal = out;
    switch (form) {
    case OutputForm::Guid:
        if (id.form() == Form::Guid)
            std::memcpy(out, id.text().data(), kGuidSize);
        else
            ShuffleToGuid(id.text().data(), out);
        size = kGuidSize;
        break;
    case OutputForm::UniqueIdentifier:
        if (id.form() == Form::Internal)
            InternalToUniqueIdentifier(id.text().data(), out);
        else {
            char internal[kInternalSize];
            ShuffleToInternal(id.text().data(), internal);
            InternalToUniqueIdentifier(internal, out);
        }
        // Upper case, as SQL Server writes it, unless lower case is asked for.
        ApplyCase(out, out + kGuidSize,
            letterCase == LetterCase::Lower ? LetterCase::Lower : LetterCase::Upper);
        return kGuidSize;
    case OutputForm::MsSql:
    case OutputForm::Pg:
        out[0] = form == OutputForm::MsSql ? '0' : '\\';
        out[1] = 'x';
        internal = out + 2;
        // Upper case for SQL Server and lower for PostgreSQL, as each writes them, unless a case
        // is asked for.
        if (letterCase == LetterCase::AsTyped)
            letterCase = form == OutputForm::MsSql ? LetterCase::Upper : LetterCase::Lower;
        size = 2;
        [[fallthrough]];
    case OutputForm::Internal:
    case OutputForm::Other:
        if (id.form() == Form::Internal)
            std::memcpy(internal, id.text().data(), kInternalSize);
        else
            ShuffleToInternal(id.text().data(), internal);
        size += kInternalSize;
        break;
    }
    ApplyCase(
        out + size - kInternalSize - (form == OutputForm::Guid ? 4 : 0), out + size, letterCase);
    return size;
}

std::string ToString(Identifier id, OutputForm form, LetterCase letterCase)
{
    char out[kMaxIdentifierSize];
    return { out, WriteIdentifier(id, form, letterCase, out) };
}

Reference ToReference(Identifier id)
{
    char internal[kInternalSize];
    WriteIdentifier(id, OutputForm::Internal, LetterCase::AsTyped, internal);
    Reference reference;
    for (std::size_t i = 0; i < Reference::size(); ++i)
        reference[i] = static_cast<unsigned char>(
            HexValue(internal[2 * i]) << 4 | HexValue(internal[2 * i + 1]));
    return reference;
}

Reference ToReference(const UuidBytes &uuid)
{
    Reference reference;
    for (std::size_t i = 0; i < Reference::size(); ++i)
        reference[i] = uuid[kUuidByte[i]];
    return reference;
}

UuidBytes ToUuidBytes(const Reference &reference)
{
    UuidBytes uuid;
    for (std::size_t i = 0; i < Reference::size(); ++i)
        uuid[kUuidByte[i]] = reference[i];
    return uuid;
}

std::size_t WriteReference(
    const Reference &reference, OutputForm form, LetterCase letterCase, char *out)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    char internal[kInternalSize];
    for (std::size_t i = 0; i < Reference::size(); ++i) {
        internal[2 * i] = kDigits[reference[i] >> 4];
        internal[2 * i + 1] = kDigits[reference[i] & 15];
    }
    return WriteIdentifier({ Form::Internal, { internal, kInternalSize } }, form, letterCase, out);
}

} // namespace onecid
