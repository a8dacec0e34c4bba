-- Every function's table of cases, NULL, and each error with its SQLSTATE.
\set SHOW_CONTEXT never
SELECT p.proname, pg_get_function_arguments(p.oid) AS argument, p.prorettype::regtype AS result,
       p.provolatile AS volatile, p.proparallel AS parallel
FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace
WHERE n.nspname = 'onecid' AND p.prolang <> (SELECT oid FROM pg_language WHERE lanname = 'plpgsql')
ORDER BY 1, 2;

-- A GUID and its reference, both ways.
SELECT g AS guid, onecid.ref(g) AS ref, onecid.guid(onecid.ref(g)) AS back
FROM (VALUES ('a8370030-4881-94cd-11d9-f4f79f2cc0e1'::uuid),
             ('A8370030-4881-94CD-11D9-F4F79F2CC0E1'),
             ('e0e0e0e0-6a40-11e8-80c8-001e67a0b8fc'),
             ('00000000-0000-0000-0000-000000000000'),
             ('ffffffff-ffff-ffff-ffff-ffffffffffff'),
             ('00010203-0405-0607-0809-0a0b0c0d0e0f')) AS t(g);

SELECT r AS ref, onecid.guid(r) AS guid
FROM (VALUES ('\x11d9f4f79f2cc0e194cd4881a8370030'::bytea),
             ('\x000102030405060708090a0b0c0d0e0f'),
             ('\xffffffffffffffffffffffffffffffff')) AS t(r);

-- Every shape the command-line tool recognises.
SELECT input, onecid.ref(input) AS ref
FROM (VALUES ('a8370030-4881-94cd-11d9-f4f79f2cc0e1'),
             ('A8370030-4881-94CD-11D9-F4F79F2CC0E1'),
             ('11d9f4f79f2cc0e194cd4881a8370030'),
             ('11D9F4F79F2CC0E194CD4881A8370030'),
             ('a8370030488194cd11d9f4f79f2cc0e1'),
             ('{a8370030-4881-94cd-11d9-f4f79f2cc0e1}'),
             ('urn:uuid:a8370030-4881-94cd-11d9-f4f79f2cc0e1'),
             ('URN:UUID:A8370030-4881-94CD-11D9-F4F79F2CC0E1'),
             ('0x11D9F4F79F2CC0E194CD4881A8370030'),
             ('0X11d9f4f79f2cc0e194cd4881a8370030'),
             ('\x11d9f4f79f2cc0e194cd4881a8370030'),
             ('\X11d9f4f79f2cc0e194cd4881a8370030'),
             ('\\x11d9f4f79f2cc0e194cd4881a8370030'),
             ('guid''a8370030-4881-94cd-11d9-f4f79f2cc0e1'''),
             ('GUID''A8370030-4881-94CD-11D9-F4F79F2CC0E1'''),
             ('30456:a8370030-4881-94cd-11d9-f4f79f2cc0e1'),
             ('30456:11d9f4f79f2cc0e194cd4881a8370030'),
             ('0:11d9f4f79f2cc0e194cd4881a8370030'),
             ('e1cib/data/Справочник.Номенклатура?ref=11d9f4f79f2cc0e194cd4881a8370030'),
             ('e1cib/?ref=11d9f4f79f2cc0e194cd4881a8370030'),
             ('e1cib/data/X?ref=00000000000000000000000000000000?ref=11d9f4f79f2cc0e194cd4881a8370030'),
             ('e1c://server/base/#e1cib/data/Catalog.Items?ref=11d9f4f79f2cc0e194cd4881a8370030'),
             ('e1c://server/base/#e1cib/data/A#B?ref=11d9f4f79f2cc0e194cd4881a8370030'),
             -- The prefixes in any letter case.
             ('Urn:UUID:a8370030-4881-94cd-11d9-f4f79f2cc0e1'),
             ('gUiD''a8370030-4881-94cd-11d9-f4f79f2cc0e1'''),
             ('E1CIB/data/X?REF=11d9f4f79f2cc0e194cd4881a8370030'),
             ('E1cib/?Ref=11d9f4f79f2cc0e194cd4881a8370030'),
             ('E1C://server/base/#E1CIB/data/X?rEF=11d9f4f79f2cc0e194cd4881a8370030'),
             ('e1C://srv#e1CiB/data/X?ref=11d9f4f79f2cc0e194cd4881a8370030'),
             (E' \ta8370030-4881-94cd-11d9-f4f79f2cc0e1\t '),
             (E'\t{a8370030-4881-94cd-11d9-f4f79f2cc0e1} '),
             (' 0x11D9F4F79F2CC0E194CD4881A8370030  ')) AS t(input);

-- Near misses: each is an error, as the command-line tool reports it.
CREATE FUNCTION pg_temp.outcome(input text) RETURNS text LANGUAGE plpgsql AS $$
BEGIN
    RETURN encode(onecid.ref(input), 'hex');
EXCEPTION WHEN OTHERS THEN
    RETURN SQLSTATE || ' ' || SQLERRM;
END
$$;
SELECT input, pg_temp.outcome(input)
FROM (VALUES (''), (' '), ('bad'),
             ('a8370030x4881-94cd-11d9-f4f79f2cc0e1'),
             ('a8370030-4881-94cd-11d9-f4f79f2cc0e'),
             ('a8370030-4881-94cd-11d9-f4f79f2cc0e1f'),
             ('a8370030-4881-94cd-11d9-f4f79f2cc0eg'),
             ('11d9f4f79f2cc0e194cd4881a837003'),
             ('11d9f4f79f2cc0e194cd4881a83700300'),
             ('{a8370030-4881-94cd-11d9-f4f79f2cc0e1'),
             ('a8370030-4881-94cd-11d9-f4f79f2cc0e1}'),
             ('{ a8370030-4881-94cd-11d9-f4f79f2cc0e1 }'),
             ('{11d9f4f79f2cc0e194cd4881a8370030}'),
             ('{a8370030-4881-94cd-11d9-f4f79f2cc0e1}}'),
             ('urn:uuid:11d9f4f79f2cc0e194cd4881a8370030'),
             ('urn:uuid:{a8370030-4881-94cd-11d9-f4f79f2cc0e1}'),
             ('0xa8370030-4881-94cd-11d9-f4f79f2cc0e1'),
             ('0x11d9f4f79f2cc0e194cd4881a83700'),
             ('1x11d9f4f79f2cc0e194cd4881a8370030'),
             ('x11d9f4f79f2cc0e194cd4881a8370030'),
             ('\\\x11d9f4f79f2cc0e194cd4881a8370030'),
             ('\0x11d9f4f79f2cc0e194cd4881a8370030'),
             ('guid''11d9f4f79f2cc0e194cd4881a8370030'''),
             ('guid''a8370030-4881-94cd-11d9-f4f79f2cc0e1'),
             ('guid"a8370030-4881-94cd-11d9-f4f79f2cc0e1"'),
             ('guid''{a8370030-4881-94cd-11d9-f4f79f2cc0e1}'''),
             (':a8370030-4881-94cd-11d9-f4f79f2cc0e1'),
             ('1:{a8370030-4881-94cd-11d9-f4f79f2cc0e1}'),
             ('1:0x11d9f4f79f2cc0e194cd4881a8370030'),
             ('1: a8370030-4881-94cd-11d9-f4f79f2cc0e1'),
             ('٣:a8370030-4881-94cd-11d9-f4f79f2cc0e1'),
             ('http://host/x?ref=11d9f4f79f2cc0e194cd4881a8370030'),
             ('e1c://server/base/e1cib/data/X?ref=11d9f4f79f2cc0e194cd4881a8370030'),
             ('E1C://server/base/E1CIB/data/X?REF=11d9f4f79f2cc0e194cd4881a8370030'),
             ('e1cib/data/X?ref_11d9f4f79f2cc0e194cd4881a8370030'),
             ('e1cib/data/X?ref=a8370030-4881-94cd-11d9-f4f79f2cc0e1'),
             ('e1cib/data/X?ref=11d9f4f79f2cc0e194cd4881a8370030&x'),
             (E'a8370030-4881-94cd-11d9-f4f79f2cc0e1\u200b'),
             ('ГУИД: a8370030-4881-94cd-11d9-f4f79f2cc0e1'),
             (repeat('0123456789', 8) || 'cut here'),
             (repeat('Ж', 79) || E'\tЯ')) AS t(input);

-- Characters that would move a terminal's cursor or reorder the text are shown as \xHH bytes.
SELECT what, pg_temp.outcome(input)
FROM (VALUES ('newline first', E'\na8370030-4881-94cd-11d9-f4f79f2cc0e1'),
             ('carriage return last', E'a8370030-4881-94cd-11d9-f4f79f2cc0e1\r'),
             ('C0 controls, DEL, a quote', E'a\x01b\x1fc\x7fd"e'),
             ('C1 controls', E'\u0080 \u0085 \u009f'),
             ('overrides, isolates', E'\u202a\u202b\u202c\u202d\u202e \u2066\u2067\u2068\u2069'),
             ('zero-width, a mark, a line separator, BOM, a tag',
              E'\u200b\u200e\u2028\ufeff\U000e0041'),
             ('no-break space, not escaped', E'a\u00a0b'),
             ('81 overrides: 80 shown, 12 bytes each', repeat(E'\u202e', 81))) AS t(what, input);

-- As psql shows the errors.
SELECT onecid.ref('{a8370030-4881-94cd-11d9-f4f79f2cc0e1');
SELECT onecid.guid('\x11d9f4f79f2cc0e194cd4881a83700'::bytea);
SELECT onecid.guid('\x11d9f4f79f2cc0e194cd4881a8370030ff'::bytea);
SELECT onecid.guid(''::bytea);
\set VERBOSITY sqlstate
SELECT onecid.ref('bad');
SELECT onecid.guid('\x00'::bytea);
\set VERBOSITY default

-- NULL gives NULL.
SELECT onecid.ref(NULL::uuid) IS NULL AS ref_uuid, onecid.guid(NULL) IS NULL AS guid,
       onecid.ref(NULL::text) IS NULL AS ref_text, onecid.guid_to_internal(NULL) IS NULL AS to_internal,
       onecid.internal_to_guid(NULL) IS NULL AS to_guid;

-- The positional conversions, as the window does them: any text, never an error.
SELECT input, onecid.guid_to_internal(input) AS internal
FROM (VALUES ('a8370030-4881-94cd-11d9-f4f79f2cc0e1'),
             ('A8370030-4881-94CD-11D9-F4F79F2CC0E1'),
             (''), ('a'), ('a8370030-48'),
             ('a8370030x4881x94cdx11d9xf4f79f2cc0e1'),
             ('{a8370030-4881-94cd-11d9-f4f79f2cc0e1}'),
             ('a8370030-4881-94cd-11d9-f4f79f2cc0e1ffff'),
             (' a8370030-4881-94cd-11d9-f4f79f2cc0e'),
             ('жжжжжжжж-ёёёё-щщщщ-юююю-яяяяяяяяяяяя'),
             ('Справочник.Номенклатура'),
             ('😀aaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee'),
             (repeat('0123456789', 10))) AS t(input);

SELECT input, onecid.internal_to_guid(input) AS guid
FROM (VALUES ('11d9f4f79f2cc0e194cd4881a8370030'),
             ('11D9F4F79F2CC0E194CD4881A8370030'),
             (''), ('1'), ('11d9f4f79f'),
             ('11d9f4f79f2cc0e194cd4881a8370030ff'),
             ('a8370030-4881-94cd-11d9-f4f79f2cc0e1'),
             ('ююююяяяяяяяяяяяящщщщёёёёжжжжжжжж'),
             ('Справочник.Номенклатура'),
             (repeat('0123456789', 10))) AS t(input);
