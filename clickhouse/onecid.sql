-- onecid's SQL functions for ClickHouse 21.10 or later, between a GUID and the 16-byte reference
-- (_IDRRef) that 1C:Enterprise 8 stores, and the converter window's positional conversions:
--     clickhouse-client --multiquery < onecid.sql
-- On a cluster, put ON CLUSTER after each name (see docs/clickhouse.md). The functions that
-- parse have an ...OrNull twin that gives NULL where the plain one throws.

-- The reference holds the GUID's byte groups 4, 5, 3, 2, 1 (bytes 9-16, 7-8, 5-6, 1-4). guid is a
-- UUID, or a String holding GUID text, 8-4-4-4-12 hex digits (which throws otherwise). toUUID
-- would also take 32 bare hex digits as a GUID, but 1C writes the reference so, and toIDRRef reads
-- it as one: the same text would give two references. (A UUID is not matched: its type says it.)
CREATE FUNCTION IF NOT EXISTS isGUIDText AS (guid) -> match(toString(guid),
    '^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$');

CREATE FUNCTION IF NOT EXISTS UUIDToIDRRef AS (guid) -> toFixedString(concat(
    substring(UUIDStringToNum(toString(toUUID(guid))), 9 + throwIf(NOT ifNull(toTypeName(guid) IN ('UUID', 'Nullable(UUID)') OR isGUIDText(guid), 1),
        'UUIDToIDRRef takes a UUID or GUID text (8-4-4-4-12 hex digits); for 32 hex digits, the reference as 1C writes it, use toIDRRef'), 8),
    substring(UUIDStringToNum(toString(toUUID(guid))), 7, 2),
    substring(UUIDStringToNum(toString(toUUID(guid))), 5, 2), substring(UUIDStringToNum(toString(toUUID(guid))), 1, 4)), 16);

CREATE FUNCTION IF NOT EXISTS UUIDToIDRRefOrNull AS (guid) ->
    if(ifNull(isGUIDText(guid), 0), UUIDToIDRRef(toUUIDOrZero(toString(guid))), NULL);

-- The GUID of a reference: a FixedString(16), or a String of 16 bytes (which throws otherwise).
-- NULL, which the check must let through, gives NULL.
CREATE FUNCTION IF NOT EXISTS IDRRefToUUID AS (ref) -> toUUID(UUIDNumToString(toFixedString(concat(
    substring(ref, 13 + throwIf(ifNull(length(ref), 16) != 16, 'reference must be 16 bytes'), 4),
    substring(ref, 11, 2), substring(ref, 9, 2), substring(ref, 1, 8)), 16)));

CREATE FUNCTION IF NOT EXISTS IDRRefToUUIDOrNull AS (ref) -> if(length(ref) != 16, NULL,
    toUUID(UUIDNumToString(toFixedString(concat(substring(ref, 13, 4), substring(ref, 11, 2),
        substring(ref, 9, 2), substring(ref, 1, 8)), 16))));

-- Whether text is an identifier in a shape that onecid recognises, blanks around it allowed: a GUID,
-- {GUID}, urn:uuid:GUID, guid'GUID', N:GUID, 32 hex digits, 0x..., \x..., \\x..., N:... and
-- e1cib/...?ref= links, the prefixes in any letter case. The blanks: space, tab, and the Unicode
-- space separators (U+00A0, U+1680, U+2000 to U+200A, U+202F, U+205F, U+3000), each its UTF-8
-- bytes in an alternative of its own (a bracket would take them as single bytes where the engine
-- reads the pattern so).
CREATE FUNCTION IF NOT EXISTS isIDRRefText AS (text) -> match(text, '(?s)^(?:[ \t]|\xC2\xA0|\xE1\x9A\x80|\xE2\x80\x80|\xE2\x80\x81|\xE2\x80\x82|\xE2\x80\x83|\xE2\x80\x84|\xE2\x80\x85|\xE2\x80\x86|\xE2\x80\x87|\xE2\x80\x88|\xE2\x80\x89|\xE2\x80\x8A|\xE2\x80\xAF|\xE2\x81\x9F|\xE3\x80\x80)*(?:\\{[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\\}|(?:[Uu][Rr][Nn]:[Uu][Uu][Ii][Dd]:|[0-9]+:)?[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}|[Gg][Uu][Ii][Dd]\'[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\'|(?:[0\\\\][Xx]|\\\\\\\\[Xx]|[0-9]+:|[Ee]1[Cc][Ii][Bb]/.*\\?[Rr][Ee][Ff]=|[Ee]1[Cc]://[^#]*#[Ee]1[Cc][Ii][Bb]/.*\\?[Rr][Ee][Ff]=)?[0-9A-Fa-f]{32})(?:[ \t]|\xC2\xA0|\xE1\x9A\x80|\xE2\x80\x80|\xE2\x80\x81|\xE2\x80\x82|\xE2\x80\x83|\xE2\x80\x84|\xE2\x80\x85|\xE2\x80\x86|\xE2\x80\x87|\xE2\x80\x88|\xE2\x80\x89|\xE2\x80\x8A|\xE2\x80\xAF|\xE2\x81\x9F|\xE3\x80\x80)*$');

-- Whatever the shape, the identifier ends the text but for blanks, a closing brace or quote; a GUID
-- has a dash 27 characters before its end, and its groups are put in the reference's order as text
-- (faster than parsing a UUID). Gives a wrong reference for text that is no identifier. (trim
-- takes a set of bytes: toIDRRef's set holds every byte of the blanks, none of which is ASCII, so
-- it stops at the identifier's last character.)
CREATE FUNCTION IF NOT EXISTS IDRRefOfTrimmedText AS (trimmed) -> toFixedString(unhex(
    if(substring(trimmed, -28, 1) = '-',
       concat(substring(trimmed, -17, 4), substring(trimmed, -12, 12), substring(trimmed, -22, 4),
              substring(trimmed, -27, 4), substring(trimmed, -36, 8)),
       substring(trimmed, -32))), 16);

CREATE FUNCTION IF NOT EXISTS toIDRRef AS (text) -> IDRRefOfTrimmedText(trim(TRAILING ' \t}\'\xC2\xA0\xE1\x9A\x80\xE2\x81\x82\x83\x84\x85\x86\x87\x88\x89\x8A\xAF\x9F\xE3' FROM
    if(throwIf(NOT ifNull(isIDRRefText(text), 1), 'not a recognised identifier') = 0, text, '')));

CREATE FUNCTION IF NOT EXISTS toIDRRefOrNull AS (text) ->
    if(isIDRRefText(text), IDRRefOfTrimmedText(trim(TRAILING ' \t}\'\xC2\xA0\xE1\x9A\x80\xE2\x81\x82\x83\x84\x85\x86\x87\x88\x89\x8A\xAF\x9F\xE3' FROM text)), NULL);

-- Character positions (not bytes; letter case kept), as the window converts: GUID 1-8, 10-13,
-- 15-18, 20-23, 25-36 are internal 25-32, 21-24, 17-20, 1-4, 5-16. Any String or FixedString
-- (taken as toString makes it a String: its padding of zero bytes dropped), never an error.
CREATE FUNCTION IF NOT EXISTS GUIDToInternalID AS (guid) -> concat(substringUTF8(toString(guid), 20, 4),
    substringUTF8(toString(guid), 25, 12), substringUTF8(toString(guid), 15, 4),
    substringUTF8(toString(guid), 10, 4), substringUTF8(toString(guid), 1, 8));

CREATE FUNCTION IF NOT EXISTS internalIDToGUID AS (internal) -> concat(substringUTF8(toString(internal), 25, 8),
    '-', substringUTF8(toString(internal), 21, 4), '-', substringUTF8(toString(internal), 17, 4), '-',
    substringUTF8(toString(internal), 1, 4), '-', substringUTF8(toString(internal), 5, 12));
