-- Every function's table of cases, NULL, and each error.

-- The session runs in a folder that holds a stray config.xml (defining this macro), which the
-- engine must not read.
SELECT getMacro('stray');

-- A GUID and its reference, both ways.
SELECT g AS guid, hex(UUIDToIDRRef(g)) AS ref, IDRRefToUUID(UUIDToIDRRef(g)) AS back,
       toTypeName(UUIDToIDRRef(g)) AS ref_type, toTypeName(IDRRefToUUID(UUIDToIDRRef(g))) AS back_type
FROM (SELECT arrayJoin([toUUID('a8370030-4881-94cd-11d9-f4f79f2cc0e1'),
                        toUUID('A8370030-4881-94CD-11D9-F4F79F2CC0E1'),
                        toUUID('e0e0e0e0-6a40-11e8-80c8-001e67a0b8fc'),
                        toUUID('00000000-0000-0000-0000-000000000000'),
                        toUUID('ffffffff-ffff-ffff-ffff-ffffffffffff'),
                        toUUID('00010203-0405-0607-0809-0a0b0c0d0e0f')]) AS g);

SELECT g AS guid, hex(UUIDToIDRRef(g)) AS ref, hex(UUIDToIDRRefOrNull(g)) AS or_null
FROM (SELECT arrayJoin(['a8370030-4881-94cd-11d9-f4f79f2cc0e1', 'A8370030-4881-94CD-11D9-F4F79F2CC0E1']) AS g);

SELECT hex(r) AS ref, IDRRefToUUID(r) AS guid, IDRRefToUUIDOrNull(r) AS or_null
FROM (SELECT arrayJoin([unhex('11d9f4f79f2cc0e194cd4881a8370030'),
                        unhex('000102030405060708090a0b0c0d0e0f'),
                        unhex('ffffffffffffffffffffffffffffffff')]) AS r);

SELECT IDRRefToUUID(toFixedString(unhex('11d9f4f79f2cc0e194cd4881a8370030'), 16)) AS from_fixed_string;

-- Every shape the command-line tool recognises, the OrNull twin beside the plain form.
SELECT input, hex(toIDRRef(input)) AS ref, hex(toIDRRefOrNull(input)) AS or_null, toTypeName(toIDRRef(input)) AS type
FROM (SELECT arrayJoin([
    'a8370030-4881-94cd-11d9-f4f79f2cc0e1',
    'A8370030-4881-94CD-11D9-F4F79F2CC0E1',
    '11d9f4f79f2cc0e194cd4881a8370030',
    '11D9F4F79F2CC0E194CD4881A8370030',
    'a8370030488194cd11d9f4f79f2cc0e1',
    '{a8370030-4881-94cd-11d9-f4f79f2cc0e1}',
    'urn:uuid:a8370030-4881-94cd-11d9-f4f79f2cc0e1',
    'URN:UUID:A8370030-4881-94CD-11D9-F4F79F2CC0E1',
    '0x11D9F4F79F2CC0E194CD4881A8370030',
    '0X11d9f4f79f2cc0e194cd4881a8370030',
    '\\x11d9f4f79f2cc0e194cd4881a8370030',
    '\\X11d9f4f79f2cc0e194cd4881a8370030',
    '\\\\x11d9f4f79f2cc0e194cd4881a8370030',
    'guid\'a8370030-4881-94cd-11d9-f4f79f2cc0e1\'',
    'GUID\'A8370030-4881-94CD-11D9-F4F79F2CC0E1\'',
    '30456:a8370030-4881-94cd-11d9-f4f79f2cc0e1',
    '30456:11d9f4f79f2cc0e194cd4881a8370030',
    '0:11d9f4f79f2cc0e194cd4881a8370030',
    'e1cib/data/Справочник.Номенклатура?ref=11d9f4f79f2cc0e194cd4881a8370030',
    'e1cib/?ref=11d9f4f79f2cc0e194cd4881a8370030',
    'e1cib/data/X?ref=00000000000000000000000000000000?ref=11d9f4f79f2cc0e194cd4881a8370030',
    'e1c://server/base/#e1cib/data/Catalog.Items?ref=11d9f4f79f2cc0e194cd4881a8370030',
    'e1c://server/base/#e1cib/data/A#B?ref=11d9f4f79f2cc0e194cd4881a8370030',
    'Urn:UUID:a8370030-4881-94cd-11d9-f4f79f2cc0e1',
    'gUiD\'a8370030-4881-94cd-11d9-f4f79f2cc0e1\'',
    'E1CIB/data/X?REF=11d9f4f79f2cc0e194cd4881a8370030',
    'E1cib/?Ref=11d9f4f79f2cc0e194cd4881a8370030',
    'E1C://server/base/#E1CIB/data/X?rEF=11d9f4f79f2cc0e194cd4881a8370030',
    'e1C://srv#e1CiB/data/X?ref=11d9f4f79f2cc0e194cd4881a8370030',
    ' \ta8370030-4881-94cd-11d9-f4f79f2cc0e1\t ',
    '\t{a8370030-4881-94cd-11d9-f4f79f2cc0e1} ',
    ' 0x11D9F4F79F2CC0E194CD4881A8370030  ',
    'a8370030-4881-94cd-11d9-f4f79f2cc0e1\xC2\xA0',
    '\xE3\x80\x80\xC2\xA0{a8370030-4881-94cd-11d9-f4f79f2cc0e1}\xE2\x80\x80\xE2\x80\x8A',
    '\xE1\x9A\x80\t0x11D9F4F79F2CC0E194CD4881A8370030\xE2\x80\xAF\xE2\x81\x9F ']) AS input);

-- Near misses: none is an identifier.
SELECT input, toIDRRefOrNull(input) AS or_null
FROM (SELECT arrayJoin([
    '', ' ', 'bad',
    'a8370030x4881-94cd-11d9-f4f79f2cc0e1',
    'a8370030-4881-94cd-11d9-f4f79f2cc0e',
    'a8370030-4881-94cd-11d9-f4f79f2cc0e1f',
    'a8370030-4881-94cd-11d9-f4f79f2cc0eg',
    '11d9f4f79f2cc0e194cd4881a837003',
    '11d9f4f79f2cc0e194cd4881a83700300',
    '{a8370030-4881-94cd-11d9-f4f79f2cc0e1',
    'a8370030-4881-94cd-11d9-f4f79f2cc0e1}',
    '{ a8370030-4881-94cd-11d9-f4f79f2cc0e1 }',
    '{11d9f4f79f2cc0e194cd4881a8370030}',
    '{a8370030-4881-94cd-11d9-f4f79f2cc0e1}}',
    'urn:uuid:11d9f4f79f2cc0e194cd4881a8370030',
    'urn:uuid:{a8370030-4881-94cd-11d9-f4f79f2cc0e1}',
    '0xa8370030-4881-94cd-11d9-f4f79f2cc0e1',
    '0x11d9f4f79f2cc0e194cd4881a83700',
    '1x11d9f4f79f2cc0e194cd4881a8370030',
    'x11d9f4f79f2cc0e194cd4881a8370030',
    '\\\\\\x11d9f4f79f2cc0e194cd4881a8370030',
    '\\0x11d9f4f79f2cc0e194cd4881a8370030',
    'guid\'11d9f4f79f2cc0e194cd4881a8370030\'',
    'guid\'a8370030-4881-94cd-11d9-f4f79f2cc0e1',
    'guid\'{a8370030-4881-94cd-11d9-f4f79f2cc0e1}\'',
    ':a8370030-4881-94cd-11d9-f4f79f2cc0e1',
    '1:{a8370030-4881-94cd-11d9-f4f79f2cc0e1}',
    '1:0x11d9f4f79f2cc0e194cd4881a8370030',
    '1: a8370030-4881-94cd-11d9-f4f79f2cc0e1',
    '٣:a8370030-4881-94cd-11d9-f4f79f2cc0e1',
    'http://host/x?ref=11d9f4f79f2cc0e194cd4881a8370030',
    'e1c://server/base/e1cib/data/X?ref=11d9f4f79f2cc0e194cd4881a8370030',
    'E1C://server/base/E1CIB/data/X?REF=11d9f4f79f2cc0e194cd4881a8370030',
    'e1cib/data/X?ref_11d9f4f79f2cc0e194cd4881a8370030',
    'e1cib/data/X?ref=a8370030-4881-94cd-11d9-f4f79f2cc0e1',
    'e1cib/data/X?ref=11d9f4f79f2cc0e194cd4881a8370030&x',
    '\xE2\x80\x8Ba8370030-4881-94cd-11d9-f4f79f2cc0e1',
    'a8370030\xC2\xA04881-94cd-11d9-f4f79f2cc0e1',
    '\xC2a8370030-4881-94cd-11d9-f4f79f2cc0e1\xA0',
    'ГУИД: a8370030-4881-94cd-11d9-f4f79f2cc0e1',
    '\na8370030-4881-94cd-11d9-f4f79f2cc0e1',
    'a8370030-4881-94cd-11d9-f4f79f2cc0e1\r',
    'e1cib/data/X\n?ref=11d9f4f79f2cc0e194cd4881a8370030\n']) AS input);

-- The plain forms throw on the same inputs; one bad row fails the whole query.
SELECT hex(toIDRRef('{a8370030-4881-94cd-11d9-f4f79f2cc0e1'));
SELECT hex(toIDRRef(input)) FROM (SELECT arrayJoin(['a8370030-4881-94cd-11d9-f4f79f2cc0e1', 'bad']) AS input);
SELECT IDRRefToUUID(unhex('11d9f4f79f2cc0e194cd4881a83700'));
SELECT IDRRefToUUID(unhex('11d9f4f79f2cc0e194cd4881a8370030ff'));
SELECT IDRRefToUUID('');
SELECT IDRRefToUUIDOrNull(r) FROM (SELECT arrayJoin(['', unhex('11d9f4f79f2cc0e194cd4881a83700'),
    unhex('11d9f4f79f2cc0e194cd4881a8370030ff'), unhex('11d9f4f79f2cc0e194cd4881a8370030')]) AS r);
SELECT hex(UUIDToIDRRef('a8370030-4881-94cd-11d9-f4f79f2cc0e'));
SELECT hex(UUIDToIDRRefOrNull(g)) FROM (SELECT arrayJoin(['a8370030-4881-94cd-11d9-f4f79f2cc0e', 'bad', '']) AS g);

-- UUIDToIDRRef takes GUID text only: 32 bare hex digits are the reference as 1C writes it (what
-- toIDRRef reads), never a GUID to reorder.
SELECT hex(UUIDToIDRRef('80c8001e67a0b8fc11e86a40e0e0e0e0'));
SELECT hex(toIDRRef('80c8001e67a0b8fc11e86a40e0e0e0e0')) AS as_reference;
SELECT hex(UUIDToIDRRef('{a8370030-4881-94cd-11d9-f4f79f2cc0e1}'));
SELECT hex(UUIDToIDRRef(' a8370030-4881-94cd-11d9-f4f79f2cc0e1'));
SELECT g, hex(UUIDToIDRRefOrNull(g)) AS or_null
FROM (SELECT arrayJoin(['80c8001e67a0b8fc11e86a40e0e0e0e0', '{a8370030-4881-94cd-11d9-f4f79f2cc0e1}',
    'a8370030-4881-94cd-11d9-f4f79f2cc0e1', 'A8370030-4881-94CD-11D9-F4F79F2CC0E1',
    'a8370030-488194cd-11d9-f4f79f2cc0e1-', 'a8370030-4881-94cd-11d9-f4f79f2cc0e1 ']) AS g);
SELECT hex(UUIDToIDRRef(g)) AS ref, hex(UUIDToIDRRefOrNull(g)) AS or_null
FROM (SELECT arrayJoin([NULL, 'a8370030-4881-94cd-11d9-f4f79f2cc0e1']) AS g);

-- NULL gives NULL.
SELECT UUIDToIDRRefOrNull(NULL) AS uuid_or_null, IDRRefToUUIDOrNull(NULL) AS ref_or_null,
       toIDRRefOrNull(NULL) AS text_or_null, GUIDToInternalID(NULL) AS to_internal,
       internalIDToGUID(NULL) AS to_guid;
SELECT hex(UUIDToIDRRef(g)) AS ref, hex(UUIDToIDRRefOrNull(g)) AS or_null
FROM (SELECT arrayJoin([NULL, toUUID('a8370030-4881-94cd-11d9-f4f79f2cc0e1')]) AS g);
SELECT hex(toIDRRef(s)) AS ref, IDRRefToUUID(toIDRRef(s)) AS guid, IDRRefToUUID(if(s IS NULL, NULL, unhex(s))) AS from_string
FROM (SELECT arrayJoin([NULL, '11d9f4f79f2cc0e194cd4881a8370030']) AS s);

-- The positional conversions, as the window does them: any text, never an error.
SELECT input, GUIDToInternalID(input) AS internal
FROM (SELECT arrayJoin([
    'a8370030-4881-94cd-11d9-f4f79f2cc0e1',
    'A8370030-4881-94CD-11D9-F4F79F2CC0E1',
    '', 'a', 'a8370030-48',
    'a8370030x4881x94cdx11d9xf4f79f2cc0e1',
    '{a8370030-4881-94cd-11d9-f4f79f2cc0e1}',
    'a8370030-4881-94cd-11d9-f4f79f2cc0e1ffff',
    ' a8370030-4881-94cd-11d9-f4f79f2cc0e',
    'жжжжжжжж-ёёёё-щщщщ-юююю-яяяяяяяяяяяя',
    'Справочник.Номенклатура',
    '😀aaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee',
    repeat('0123456789', 10)]) AS input);

-- A FixedString as the String of its bytes (its padding of zero bytes dropped), Nullable too.
SELECT toTypeName(input) AS type, GUIDToInternalID(input) AS internal, internalIDToGUID(GUIDToInternalID(input)) AS back
FROM (SELECT toFixedString('a8370030-4881-94cd-11d9-f4f79f2cc0e1', 36) AS input);
SELECT GUIDToInternalID(toFixedString('a8370030-4881-94cd-11d9-f4f79f2cc0e1', 40)) AS padded,
       GUIDToInternalID(toFixedString('жжжжжжжж-ёёёё', 40)) AS cyrillic,
       internalIDToGUID(toFixedString('11d9f4f79f2cc0e194cd4881a8370030', 32)) AS to_guid,
       internalIDToGUID(toNullable(toFixedString('11d9f4f79f2cc0e194cd4881a8370030', 32))) AS nullable,
       GUIDToInternalID(CAST(NULL AS Nullable(FixedString(36)))) AS null_fixed;

SELECT input, internalIDToGUID(input) AS guid
FROM (SELECT arrayJoin([
    '11d9f4f79f2cc0e194cd4881a8370030',
    '11D9F4F79F2CC0E194CD4881A8370030',
    '', '1', '11d9f4f79f',
    '11d9f4f79f2cc0e194cd4881a8370030ff',
    'a8370030-4881-94cd-11d9-f4f79f2cc0e1',
    'ююююяяяяяяяяяяяящщщщёёёёжжжжжжжж',
    'Справочник.Номенклатура',
    repeat('0123456789', 10)]) AS input);
