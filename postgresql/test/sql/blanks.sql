-- The blanks in a database of each encoding: space, tab and every Unicode space separator that
-- the encoding holds (SQL_ASCII: their UTF-8 bytes), on the short path and on the plain script's
-- long one (over 4096 bytes); characters beside them that are no blanks, or share their bytes, are
-- taken for no blank.
\set SHOW_CONTEXT never
CREATE FUNCTION pg_temp.held(utf8 text) RETURNS text LANGUAGE plpgsql AS $$
BEGIN
    RETURN convert_from(decode(utf8, 'hex'), 'UTF8');
EXCEPTION WHEN untranslatable_character THEN
    RETURN NULL;
END
$$;
CREATE FUNCTION pg_temp.outcome(input text) RETURNS text LANGUAGE plpgsql AS $$
BEGIN
    RETURN encode(onecid.ref(input), 'hex');
EXCEPTION WHEN OTHERS THEN
    RETURN SQLSTATE;
END
$$;

-- Each blank the encoding holds, before and after a GUID and a {GUID}, with space and tab.
SELECT count(c) = CASE WHEN getdatabaseencoding() IN ('UTF8', 'SQL_ASCII') THEN 16 ELSE 1 END
           AS blanks_held,
       bool_and(pg_temp.outcome(c || 'a8370030-4881-94cd-11d9-f4f79f2cc0e1' || c)
                = '11d9f4f79f2cc0e194cd4881a8370030') AS around,
       bool_and(pg_temp.outcome(E' \t' || c || '{a8370030-4881-94cd-11d9-f4f79f2cc0e1}' || c || E'\t')
                = '11d9f4f79f2cc0e194cd4881a8370030') AS with_ascii,
       bool_and(pg_temp.outcome(repeat(c || ' ', 3000) || '0x11d9f4f79f2cc0e194cd4881a8370030'
                                || repeat(E'\t' || c, 2000))
                = '11d9f4f79f2cc0e194cd4881a8370030') AS long,
       bool_and(pg_temp.outcome(c || 'a8370030' || c || '4881-94cd-11d9-f4f79f2cc0e1') = '22P02')
           AS not_inside
FROM (SELECT pg_temp.held(u) AS c
      FROM unnest('{c2a0,e19a80,e28080,e28081,e28082,e28083,e28084,e28085,e28086,e28087,e28088,
                    e28089,e2808a,e280af,e2819f,e38080}'::text[]) AS u) AS t;

-- No blanks: zero-width space, line separator, NEL, BOM, U+180E; Cyrillic Er (D0 A0 in UTF-8),
-- A with circumflex (C2 in LATIN1), U+3001 (E3 80 81; A1 A2 in EUC_JP) and Hiragana small A (A4 A1
-- in EUC_JP), each where the encoding holds it, before or after a GUID, short and long.
SELECT count(c) > 0 AS some_held,
       bool_and(pg_temp.outcome(c || 'a8370030-4881-94cd-11d9-f4f79f2cc0e1') = '22P02')
           AS before,
       bool_and(pg_temp.outcome('a8370030-4881-94cd-11d9-f4f79f2cc0e1' || c) = '22P02') AS after,
       bool_and(pg_temp.outcome(repeat(' ', 5000) || 'a8370030-4881-94cd-11d9-f4f79f2cc0e1' || c
                                || repeat(' ', 5000)) = '22P02') AS long_after,
       bool_and(pg_temp.outcome(repeat(' ', 5000) || c || 'a8370030-4881-94cd-11d9-f4f79f2cc0e1')
                = '22P02') AS long_before
FROM (SELECT pg_temp.held(u) AS c
      FROM unnest('{e2808b,e280a8,c285,efbbbf,e1a08e,d0a0,c382,e38081,e38181}'::text[]) AS u) AS t;
