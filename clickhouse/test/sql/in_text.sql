-- convertIDsInText, the executable function, on the command line's table of in-text cases: every
-- identifier token is replaced by its other form, and nothing else changes. Results in hex where
-- a byte would not show.
SELECT input, convertIDsInText(input) AS converted
FROM (SELECT arrayJoin([
    '',
    'a8370030-4881-94cd-11d9-f4f79f2cc0e1',
    '11d9f4f79f2cc0e194cd4881a8370030',
    'id=a8370030-4881-94cd-11d9-f4f79f2cc0e1, ref 11d9f4f79f2cc0e194cd4881a8370030.',
    'WHERE T1._IDRRef = 0x11d9f4f79f2cc0e194cd4881a8370030 OR 0X11d9f4f79f2cc0e194cd4881a8370030',
    '\'\\x11d9f4f79f2cc0e194cd4881a8370030\'',
    '\\\\x11d9f4f79f2cc0e194cd4881a8370030',
    'a\\x11d9f4f79f2cc0e194cd4881a8370030',
    '_11d9f4f79f2cc0e194cd4881a8370030',
    '11d9f4f79f2cc0e194cd4881a83700300',
    'x11d9f4f79f2cc0e194cd4881a8370030',
    '00x11d9f4f79f2cc0e194cd4881a8370030',
    'a8370030-4881-94cd-11d9-f4f79f2cc0e1a',
    '0a8370030-4881-94cd-11d9-f4f79f2cc0e1',
    'a8370030-4881-94cd-11d9-f4f79f2cc0e1-a8370030-4881-94cd-11d9-f4f79f2cc0e1',
    '-11d9f4f79f2cc0e194cd4881a8370030-',
    'a8370030-4881-94cd-11d9-f4f79f2cc0e-11d9f4f79f2cc0e194cd4881a8370030',
    '11d9f4f79f2cc0e194cd4881a837003011d9f4f79f2cc0e194cd4881a8370030',
    'a8370030-4881-94cd-11d9-f4f79f2cc0e',
    'Ссылка11d9f4f79f2cc0e194cd4881a8370030',
    '11d9f4f79f2cc0e194cd4881a8370030я',
    'éa8370030-4881-94cd-11d9-f4f79f2cc0e1',
    '11d9f4f79f2cc0e194cd4881a8370030\xCC\x81',
    '\xD9\xA311d9f4f79f2cc0e194cd4881a8370030',
    '中11d9f4f79f2cc0e194cd4881a8370030',
    '«11d9f4f79f2cc0e194cd4881a8370030»',
    '—a8370030-4881-94cd-11d9-f4f79f2cc0e1–',
    '\xC2\xA011d9f4f79f2cc0e194cd4881a8370030\xC2\xA0',
    'я\\x11d9f4f79f2cc0e194cd4881a8370030',
    '«\\x11d9f4f79f2cc0e194cd4881a8370030',
    'ЖЖa8370030-4881-94cd-11d9-f4f79f2cc0e1',
    '{a8370030-4881-94cd-11d9-f4f79f2cc0e1} 30456:11d9f4f79f2cc0e194cd4881a8370030 ?ref=11d9f4f79f2cc0e194cd4881a8370030',
    'x\ta8370030-4881-94cd-11d9-f4f79f2cc0e1',
    'x\na8370030-4881-94cd-11d9-f4f79f2cc0e1',
    'x\n\\x11d9f4f79f2cc0e194cd4881a8370030',
    'plain text']) AS input);

SELECT hex(s) AS input, hex(convertIDsInText(s)) AS converted
FROM (SELECT arrayJoin([
    '\xFF11d9f4f79f2cc0e194cd4881a8370030\xD0',
    '\x8011d9f4f79f2cc0e194cd4881a8370030',
    '11d9f4f79f2cc0e194cd4881a8370030\r\na8370030-4881-94cd-11d9-f4f79f2cc0e1\n0x11d9f4f79f2cc0e194cd4881a8370030',
    'a\0b 11d9f4f79f2cc0e194cd4881a8370030\0']) AS s);

-- A column of several blocks keeps its rows in order, and each row on its own.
SELECT count() AS rows, countIf(convertIDsInText(s) != internalIDToGUID(s)) AS differ
FROM (SELECT lower(hex(UUIDToIDRRef(generateUUIDv4(number)))) AS s FROM numbers(200000));

-- Where convertIDsInText fails. A result is read back within format_binary_max_string_size (1 GiB
-- by default; lowered here so that a small input shows it): over it the query fails, in this
-- engine when the read timeout runs out. convertIDsInTextQuickTimeout is the same function with
-- a read timeout of 20 ms (10 000 ms by default).
SELECT length(convertIDsInTextQuickTimeout(repeat('x', 50))) AS under_the_limit
SETTINGS format_binary_max_string_size = 100;
SELECT length(convertIDsInTextQuickTimeout(repeat('x', 200))) AS over_the_limit
SETTINGS format_binary_max_string_size = 100;
-- A value that onecid takes longer to answer than the read timeout: 37 MB, against 20 ms.
SELECT length(convertIDsInTextQuickTimeout('a8370030-4881-94cd-11d9-f4f79f2cc0e1')) AS quick;
SELECT length(convertIDsInTextQuickTimeout(arrayStringConcat(arrayMap(i -> 'a8370030-4881-94cd-11d9-f4f79f2cc0e1 ', range(1000000))))) AS slow;
-- NULL: the function takes String, not Nullable(String); a NULL fails the query.
SELECT convertIDsInText(NULL);
SELECT convertIDsInText(s) FROM (SELECT arrayJoin([NULL, 'a8370030-4881-94cd-11d9-f4f79f2cc0e1']) AS s);
SELECT if(isNull(s), NULL, convertIDsInText(assumeNotNull(s))) AS converted
FROM (SELECT arrayJoin([NULL, 'a8370030-4881-94cd-11d9-f4f79f2cc0e1']) AS s);
