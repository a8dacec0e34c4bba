-- ref(text) on inputs of every shape longer than its short path takes (4096 bytes): long blanks,
-- long N:, long links, the near misses of each, and one link of 270 million characters, past
-- what a regular expression (four bytes a character) or btrim can take in 1 GB.
\set SHOW_CONTEXT never
CREATE FUNCTION pg_temp.outcome(input text) RETURNS text LANGUAGE plpgsql AS $$
BEGIN
    RETURN encode(onecid.ref(input), 'hex');
EXCEPTION WHEN OTHERS THEN
    RETURN SQLSTATE || ' ' || SQLERRM;
END
$$;
SELECT what, octet_length(input) > 4096 AS long, pg_temp.outcome(input)
FROM (VALUES
    ('blanks around a GUID', repeat(E' \t', 3000) || 'a8370030-4881-94cd-11d9-f4f79f2cc0e1' || repeat(' ', 3000)),
    ('blanks around {GUID}', repeat(' ', 5000) || '{a8370030-4881-94cd-11d9-f4f79f2cc0e1}'),
    ('blanks around guid''GUID''', repeat(' ', 5000) || 'GUID''a8370030-4881-94cd-11d9-f4f79f2cc0e1'' '),
    ('blanks around \\x', repeat(' ', 5000) || E'\\\\X11d9f4f79f2cc0e194cd4881a8370030'),
    ('blanks around an N:', repeat(' ', 5000) || '7:11d9f4f79f2cc0e194cd4881a8370030'),
    ('long N:GUID', repeat('1234567890', 500) || ':a8370030-4881-94cd-11d9-f4f79f2cc0e1'),
    ('long N:hex', repeat('1234567890', 500) || ':11d9f4f79f2cc0e194cd4881a8370030'),
    ('long link', 'e1cib/data/' || repeat('Справочник', 300) || '?ref=11d9f4f79f2cc0e194cd4881a8370030'),
    ('long link, any case', 'E1CIB/' || repeat('x', 5000) || '?REF=11d9f4f79f2cc0e194cd4881a8370030'),
    ('long e1c:// link', 'E1C://srv/' || repeat('Ж', 3000) || '#e1CIB/data/A#B?ref=11d9f4f79f2cc0e194cd4881a8370030'),
    ('long e1c:// link, long after #', 'e1c://srv#e1cib/' || repeat('Ж', 3000) || '?ref=11d9f4f79f2cc0e194cd4881a8370030'),
    -- Near misses.
    ('blanks around bad', repeat(' ', 5000) || 'bad' || repeat(' ', 5000)),
    ('blanks inside a GUID', repeat(' ', 5000) || 'a8370030 4881-94cd-11d9-f4f79f2cc0e1'),
    ('no-break spaces around', repeat(E'\u00a0', 3000) || 'a8370030-4881-94cd-11d9-f4f79f2cc0e1'),
    ('N: with a letter', repeat('1234567890', 250) || 'a' || repeat('1234567890', 250) || ':11d9f4f79f2cc0e194cd4881a8370030'),
    ('N:{GUID}', repeat('1234567890', 500) || ':{a8370030-4881-94cd-11d9-f4f79f2cc0e1}'),
    ('N: and 31 hex', repeat('1234567890', 500) || ':11d9f4f79f2cc0e194cd4881a837003'),
    ('digits alone', repeat('1234567890', 500)),
    ('link with 31 hex', 'e1cib/' || repeat('x', 5000) || '?ref=11d9f4f79f2cc0e194cd4881a837003'),
    ('link without ?ref=', 'e1cib/' || repeat('x', 5000) || '?ref11d9f4f79f2cc0e194cd4881a8370030'),
    ('e1c:// without #', 'e1c://srv/' || repeat('x', 5000) || 'e1cib/data/X?ref=11d9f4f79f2cc0e194cd4881a8370030'),
    ('e1c:// whose first # has no e1cib/', 'e1c://srv/#x' || repeat('x', 5000) || '#e1cib/X?ref=11d9f4f79f2cc0e194cd4881a8370030'),
    ('e1c:// whose # is in ?ref=', 'e1c://' || repeat('x', 5000) || '#e1cib?ref=11d9f4f79f2cc0e194cd4881a8370030'),
    ('http link', 'http://' || repeat('x', 5000) || '?ref=11d9f4f79f2cc0e194cd4881a8370030'),
    ('Cyrillic', repeat('Ж', 5000))) AS t(what, input);

\timing off
SELECT pg_temp.outcome(repeat(' ', 1000) || 'e1cib/' || repeat('x', 270000000)
                       || '?ref=11d9f4f79f2cc0e194cd4881a8370030' || repeat(E'\t', 1000)) AS link_of_270_million;
