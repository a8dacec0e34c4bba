// The onecid functions for PostgreSQL. ereport(ERROR) leaves a function by longjmp, which runs
// no destructors: nothing here that owns memory lives on the C++ side; results are palloc'ed and
// every buffer is a fixed array.
// postgres.h comes before every other server header.
// clang-format off
extern "C" {
#include "postgres.h"
#include "fmgr.h"
#include "mb/pg_wchar.h"
#include "utils/memutils.h"
#include "utils/uuid.h"
}
// clang-format on

#include "database_text.h"
#include "onecid/conversion.h"
#include "onecid/identifier.h"
#include "onecid/text.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

constexpr std::size_t kRefSize = onecid::Reference::size();

// Goes through local arrays, so the pointers need no alignment and ref is written only after the
// conversion. Both must cover kRefSize bytes; nothing is checked here.
void GuidBytesToRef(const unsigned char *guid, unsigned char *ref)
{
    onecid::UuidBytes uuid;
    std::memcpy(uuid.data(), guid, kRefSize);
    std::memcpy(ref, onecid::ToReference(uuid).data(), kRefSize);
}

void RefToGuidBytes(const unsigned char *ref, unsigned char *guid)
{
    onecid::Reference reference;
    std::memcpy(reference.data(), ref, kRefSize);
    std::memcpy(guid, onecid::ToUuidBytes(reference).data(), kRefSize);
}

// The stored size counts the header as well as the 16 bytes of data. The data is left unset, so
// the caller must fill all kRefSize bytes before returning it.
bytea *NewRef()
{
    auto *result = static_cast<bytea *>(palloc(VARHDRSZ + kRefSize));
    SET_VARSIZE(result, VARHDRSZ + kRefSize);
    return result;
}

// Works for short and full varlena headers, since the _PP argument macros can hand over either.
// The view points into the argument and has no terminator.
std::string_view TextView(const text *t)
{
    return { VARDATA_ANY(t), VARSIZE_ANY_EXHDR(t) };
}

// The first `characters` characters of a text argument (or all of it) and maybe a cut character
// after them: a value kept compressed or out of line is read only that far, whatever its size.
std::string_view LeadingCharacters(PG_FUNCTION_ARGS, std::size_t characters)
{
    const Datum datum = PG_GETARG_DATUM(0);
    const auto *value = reinterpret_cast<const varlena *>(DatumGetPointer(datum));
    if (!VARATT_IS_EXTERNAL(value) && !VARATT_IS_COMPRESSED(value))
        return TextView(value);
    const auto bytes = static_cast<int32>(characters) * pg_database_encoding_max_length();
    return TextView(PG_DETOAST_DATUM_SLICE(datum, 0, bytes));
}

// The core reads UTF-8: in a database of another encoding an input is converted first, so that
// its blanks are the characters they are there (byte A0 is a no-break space in LATIN1, and C2 A0
// is "Â" and one). An input too long for the server to convert (a quarter of its largest
// allocation) can hold an identifier only among blanks nobody types; it is read as it is.
std::string_view InUtf8(std::string_view input)
{
    if (onecid::postgresql::DatabaseIsUtf8() || GetDatabaseEncoding() == PG_SQL_ASCII
        || input.size() >= MaxAllocSize / MAX_CONVERSION_GROWTH)
        return input;
    const char *converted = pg_server_to_any(input.data(), static_cast<int>(input.size()), PG_UTF8);
    return { converted, converted == input.data() ? input.size() : std::strlen(converted) };
}

// Copies into palloc'ed memory because the callers pass a stack array that ends with their call.
// Size 0 gives a header alone, which is a valid empty text.
text *NewText(const char *data, std::size_t size)
{
    auto *result = static_cast<text *>(palloc(VARHDRSZ + size));
    SET_VARSIZE(result, VARHDRSZ + size);
    std::memcpy(VARDATA(result), data, size);
    return result;
}

} // namespace

extern "C" {

PG_MODULE_MAGIC;

PG_FUNCTION_INFO_V1(onecid_ref_uuid);
Datum onecid_ref_uuid(PG_FUNCTION_ARGS)
{
    const pg_uuid_t *guid = PG_GETARG_UUID_P(0);
    bytea *result = NewRef();
    GuidBytesToRef(guid->data, reinterpret_cast<unsigned char *>(VARDATA(result)));
    PG_RETURN_BYTEA_P(result);
}

PG_FUNCTION_INFO_V1(onecid_guid);
Datum onecid_guid(PG_FUNCTION_ARGS)
{
    const bytea *ref = PG_GETARG_BYTEA_PP(0);
    const auto size = VARSIZE_ANY_EXHDR(ref);
    // RefToGuidBytes copies kRefSize bytes whatever it is given, so the length must be settled
    // first: 15 or 17 bytes end here.
    if (size != kRefSize)
        ereport(ERROR,
            (errcode(ERRCODE_INVALID_PARAMETER_VALUE),
                errmsg("reference must be 16 bytes, not %d", static_cast<int>(size))));
    auto *result = static_cast<pg_uuid_t *>(palloc(sizeof(pg_uuid_t)));
    RefToGuidBytes(reinterpret_cast<const unsigned char *>(VARDATA_ANY(ref)), result->data);
    PG_RETURN_UUID_P(result);
}

PG_FUNCTION_INFO_V1(onecid_ref_text);
Datum onecid_ref_text(PG_FUNCTION_ARGS)
{
    const std::string_view input = TextView(PG_GETARG_TEXT_PP(0));
    const auto id = onecid::Recognise(InUtf8(input));
    if (!id) {
        // Shown as onecid's reports show it where the database and the client take UTF-8, in
        // ASCII where either may not: a message the client cannot be sent would reach it as
        // 22P05, not as this error.
        char shown[std::max(onecid::kMaxShownInputSize,
                       onecid::postgresql::MaxShownSize(onecid::kShownCharacters))
            + 1];
        shown[onecid::postgresql::MessagesTakeUtf8()
                ? onecid::WriteShownInput(input, shown)
                : onecid::postgresql::WriteShownOutsideUtf8(input, onecid::kShownCharacters, shown)]
            = '\0';
        ereport(ERROR,
            (errcode(ERRCODE_INVALID_TEXT_REPRESENTATION),
                errmsg("not a recognised identifier: \"%s\"", shown)));
    }
    bytea *result = NewRef();
    std::memcpy(VARDATA(result), onecid::ToReference(*id).data(), kRefSize);
    PG_RETURN_BYTEA_P(result);
}

PG_FUNCTION_INFO_V1(onecid_guid_to_internal);
Datum onecid_guid_to_internal(PG_FUNCTION_ARGS)
{
    char out[onecid::kMaxResultSize];
    const std::size_t size = onecid::GuidToInternalId(LeadingCharacters(fcinfo, onecid::kGuidSize),
        out, onecid::postgresql::DatabaseCharacterSize);
    PG_RETURN_TEXT_P(NewText(out, size));
}

PG_FUNCTION_INFO_V1(onecid_internal_to_guid);
Datum onecid_internal_to_guid(PG_FUNCTION_ARGS)
{
    char out[onecid::kMaxResultSize];
    const std::size_t size
        = onecid::InternalIdToGuid(LeadingCharacters(fcinfo, onecid::kInternalSize), out,
            onecid::postgresql::DatabaseCharacterSize);
    PG_RETURN_TEXT_P(NewText(out, size));
}

} // extern "C"
