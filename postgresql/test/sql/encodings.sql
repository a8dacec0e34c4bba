-- The functions in a database of each encoding, called by a role that is no superuser. <1>, <2>
-- and <3> stand for characters of the database outside ASCII (the table chars), one character
-- each, made of 1 to 4 bytes; every result is stored in a table, read back and shown with them.
\c - onecid_caller
\set SHOW_CONTEXT never
SELECT current_user, rolsuper FROM pg_roles WHERE rolname = current_user;

-- The characters, and how an error message shows each: as it is in UTF8; elsewhere as the
-- \xHH escapes of its bytes in the database encoding, which any client can read.
CREATE TEMP TABLE chars AS
SELECT name, convert_from(bytes, getdatabaseencoding()) AS c,
       coalesce(shown, convert_from(bytes, getdatabaseencoding())) AS shown
FROM (VALUES ('UTF8', '<1>', '\xd096'::bytea, NULL), -- Cyrillic Zhe
             ('UTF8', '<2>', '\xe38182', NULL), -- Hiragana A
             ('UTF8', '<3>', '\xf09f9880', NULL), -- an emoji
             ('WIN1251', '<1>', '\xc6', '\xC6'), -- Zhe; with <2>, C6 BB is a UTF-8 sequence
             ('WIN1251', '<2>', '\xbb', '\xBB'), -- right guillemet
             ('WIN1251', '<3>', '\xab', '\xAB'), -- left guillemet
             ('LATIN1', '<1>', '\xc6', '\xC6'), -- AE
             ('LATIN1', '<2>', '\xbb', '\xBB'), -- right guillemet
             ('LATIN1', '<3>', '\x85', '\x85'), -- a C1 control, NEL
             ('EUC_JP', '<1>', '\xa4a2', '\xA4\xA2'), -- Hiragana A
             ('EUC_JP', '<2>', '\x8eb1', '\x8E\xB1'), -- half-width Katakana A (SS2)
             ('EUC_JP', '<3>', '\x8fb0a1', '\x8F\xB0\xA1'), -- a JIS X 0212 kanji (SS3)
             ('SQL_ASCII', '<1>', '\xc6', '\xC6'), -- bytes without a declared meaning
             ('SQL_ASCII', '<2>', '\xbb', '\xBB'),
             ('SQL_ASCII', '<3>', '\xe9', '\xE9')) AS t(encoding, name, bytes, shown)
WHERE encoding = getdatabaseencoding();
SELECT name, length(c) AS characters FROM chars ORDER BY name;

-- Text with <n> in place of each character, and back.
CREATE FUNCTION pg_temp.expand(t text) RETURNS text LANGUAGE sql AS $$
SELECT replace(replace(replace(t, '<1>', (SELECT c FROM chars WHERE name = '<1>')),
    '<2>', (SELECT c FROM chars WHERE name = '<2>')), '<3>', (SELECT c FROM chars WHERE name = '<3>'))
$$;
CREATE FUNCTION pg_temp.named(t text) RETURNS text LANGUAGE sql AS $$
SELECT replace(replace(replace(t, (SELECT c FROM chars WHERE name = '<1>'), '<1>'),
    (SELECT c FROM chars WHERE name = '<2>'), '<2>'), (SELECT c FROM chars WHERE name = '<3>'), '<3>')
$$;
-- A message with <n> in place of each character as messages show it.
CREATE FUNCTION pg_temp.named_message(t text) RETURNS text LANGUAGE sql AS $$
SELECT replace(replace(replace(t, (SELECT shown FROM chars WHERE name = '<1>'), '<1>'),
    (SELECT shown FROM chars WHERE name = '<2>'), '<2>'), (SELECT shown FROM chars WHERE name = '<3>'), '<3>')
$$;
-- The hex digits of a call's bytea result, or its error: SQLSTATE, the message, and whether a
-- UTF-8 client could be sent that message.
CREATE FUNCTION pg_temp.outcome(input text) RETURNS text LANGUAGE plpgsql AS $$
BEGIN
    RETURN encode(onecid.ref(input), 'hex');
EXCEPTION WHEN OTHERS THEN
    RETURN SQLSTATE || ' ' || SQLERRM || ' (to UTF-8: ' || pg_temp.converts(SQLERRM) || ')';
END
$$;
CREATE FUNCTION pg_temp.converts(t text) RETURNS text LANGUAGE plpgsql AS $$
BEGIN
    PERFORM convert_to(t, 'UTF8');
    RETURN 'yes';
EXCEPTION WHEN OTHERS THEN
    RETURN 'no, ' || SQLSTATE;
END
$$;

-- The positional conversions with the three characters at every position, across every cut,
-- and in whole inputs of them.
CREATE TEMP TABLE guid_inputs AS
SELECT p AS at, overlay('a8370030-4881-94cd-11d9-f4f79f2cc0e1' PLACING pg_temp.expand('<1><2><3>')
                        FROM p FOR 3) AS input
FROM generate_series(1, 37) AS p
UNION ALL
SELECT NULL, pg_temp.expand(t)
FROM (VALUES (''), ('<3>'), ('a837003<1>-4881-94cd-11d9-f4f79f2cc0e1'),
             ('<1><2><3><1><2><3><1><2>-<3><1><2><3>-<1><2><3><1>-<2><3><1><2>-<3><1><2><3><1><2><3><1><2><3><1><2><3>'),
             ('<1><2><3>a8370030-4881-94cd-11d9-f4f79f2cc0e1'),
             ('a8370030-4881-94cd-11d9-f4f79f2cc0e1<1><2><3>')) AS t(t);
CREATE TEMP TABLE guid_results AS
SELECT at, input, onecid.guid_to_internal(input) AS internal,
       onecid.internal_to_guid(onecid.guid_to_internal(input)) AS back
FROM guid_inputs;
SELECT at, pg_temp.named(input) AS input, pg_temp.named(internal) AS internal,
       pg_temp.named(back) AS back
FROM guid_results ORDER BY at, input;

CREATE TEMP TABLE internal_inputs AS
SELECT p AS at, overlay('11d9f4f79f2cc0e194cd4881a8370030' PLACING pg_temp.expand('<1><2><3>')
                        FROM p FOR 3) AS input
FROM generate_series(1, 33) AS p
UNION ALL
SELECT NULL, pg_temp.expand(t)
FROM (VALUES ('<2>'), ('11d9<1>'), ('11d9f4f79f2cc0e194cd4881a837003<1>'),
             ('<1><2><3><1><2><3><1><2><3><1><2><3><1><2><3><1><2><3><1><2><3><1><2><3><1><2><3><1><2><3><1><2><3>')) AS t(t);
CREATE TEMP TABLE internal_results AS
SELECT at, input, onecid.internal_to_guid(input) AS guid,
       onecid.guid_to_internal(onecid.internal_to_guid(input)) AS back
FROM internal_inputs;
SELECT at, pg_temp.named(input) AS input, pg_temp.named(guid) AS guid, pg_temp.named(back) AS back
FROM internal_results ORDER BY at, input;

-- Values kept compressed and out of line, of which the positional conversions read only the
-- first characters: the results are those of their first 40 characters.
CREATE TEMP TABLE long_inputs (n int, compressed text, external text);
ALTER TABLE long_inputs ALTER COLUMN external SET STORAGE EXTERNAL;
INSERT INTO long_inputs
SELECT n, v, v
FROM (VALUES (1, pg_temp.expand(repeat('<3>', 20000))),
             (2, pg_temp.expand('a8370030-4881-94cd-11d9-f4f79f2cc0e1' || repeat('<1><2><3>', 5000))),
             (3, pg_temp.expand(repeat('a', 35) || repeat('<3><1>', 5000))),
             (4, pg_temp.expand(repeat('<1>', 31) || repeat('<2>x', 5000)))) AS t(n, v);
SELECT n, pg_column_size(compressed) < octet_length(compressed) AS compressed,
       onecid.guid_to_internal(compressed) = onecid.guid_to_internal(left(compressed, 40))
           AND onecid.internal_to_guid(compressed) = onecid.internal_to_guid(left(compressed, 40))
           AS compressed_as_its_start,
       onecid.guid_to_internal(external) = onecid.guid_to_internal(left(external, 40))
           AND onecid.internal_to_guid(external) = onecid.internal_to_guid(left(external, 40))
           AS external_as_its_start,
       pg_temp.named(onecid.guid_to_internal(external)) AS internal
FROM long_inputs ORDER BY n;

-- ref(text): the characters around and inside every shape; a message cut at 80 characters
-- after, between and inside them; controls.
CREATE TEMP TABLE ref_results AS
SELECT n, input, pg_temp.outcome(input) AS outcome
FROM (SELECT n, pg_temp.expand(t) FROM (VALUES
    (1, 'e1cib/data/<1><2><3>.<3><2><1>?ref=11d9f4f79f2cc0e194cd4881a8370030'),
    (2, 'e1c://<1>/<2>#e1cib/data/<3>?ref=11d9f4f79f2cc0e194cd4881a8370030'),
    (3, 'a8370030-4881-94cd-11d9-f4f79f2cc0e1'),
    (4, '<1>a8370030-4881-94cd-11d9-f4f79f2cc0e1'),
    (5, 'a8370030-4881-94cd-11d9-f4f79f2cc0e<2>'),
    (6, 'a8370030-4881-94cd-11d9-f4f79f2cc0e1<3>'),
    (7, 'a837003<1>-4881-94cd-11d9-f4f79f2cc0e1'),
    (8, '{a8370030-4881-94cd-11d9-f4f79f2cc0e1}<1><2>'),
    (9, 'urn:uuid:<3>a8370030-4881-94cd-11d9-f4f79f2cc0e1'),
    (10, '11d9f4f79f2cc0e194cd4881a837003<3>'),
    (11, '0x<1>11d9f4f79f2cc0e194cd4881a8370030'),
    (12, '7<2>:11d9f4f79f2cc0e194cd4881a8370030'),
    (13, 'e1cib/data/X?ref=11d9f4f79f2cc0e194cd4881a8370030<1>'),
    (14, '<1><3>'),
    (15, '<1><2><3><1><2><3><1><2><3><1><2><3><1><2><3><1><2><3><1><2><3><1><2><3><1><2><3><1><2><3><1><2><3><1><2><3><1><2><3><1><2><3><1><2><3><1><2><3><1><2><3><1><2><3><1><2><3><1><2><3><1><2><3><1><2><3><1><2><3><1><2><3><1><2><3><1><2><3><1><2><3>'),
    (16, repeat('0', 79) || '<3><1>'),
    (17, repeat('0', 78) || '<1><2><3>'),
    (18, E'<1>\x01<2>\x1f<3>\x7f\t"'),
    (19, 'a8370030 <1> 4881'),
    (20, '')) AS t(n, t)) AS s(n, input);
SELECT n, pg_temp.named(input) AS input, pg_temp.named_message(outcome) AS outcome
FROM ref_results ORDER BY n;

-- The other functions, NULL, and each error's SQLSTATE as a client sees it, whatever its
-- encoding.
CREATE TEMP TABLE other_results AS
SELECT onecid.ref('a8370030-4881-94cd-11d9-f4f79f2cc0e1'::uuid) AS ref,
       onecid.guid('\x11d9f4f79f2cc0e194cd4881a8370030') AS guid,
       onecid.ref(NULL::uuid) IS NULL AND onecid.guid(NULL) IS NULL AND onecid.ref(NULL::text) IS NULL
           AND onecid.guid_to_internal(NULL) IS NULL AND onecid.internal_to_guid(NULL) IS NULL AS nulls;
SELECT * FROM other_results;
\set VERBOSITY sqlstate
SET client_encoding = 'UTF8';
SELECT onecid.ref(pg_temp.expand('<1><2><3>'));
SELECT onecid.ref(pg_temp.expand(repeat('<1><2><3>', 27)));
SELECT onecid.guid('\x11d9f4f79f2cc0e194cd4881a83700'::bytea);
RESET client_encoding;
SELECT onecid.ref(pg_temp.expand('a837003<1>-4881-94cd-11d9-f4f79f2cc0e1'));
\set VERBOSITY default
