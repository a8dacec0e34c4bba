-- The onecid functions in plain SQL, for servers that take no C extension (hosted ones):
--     psql -d DATABASE -f onecid_plain.sql
-- Every function is LANGUAGE SQL and inlined into the query that calls it. Only raising an error
-- needs PL/pgSQL, and only on bad input. The results equal the extension's, errors included, in
-- every database encoding; guid(bytea) and ref(text) are not STRICT, as a CASE in a STRICT
-- function stops the inlining, but they give NULL for NULL all the same.
-- The script is one statement, so that whatever runs it, it changes all or nothing: where the
-- extension onecid is installed it refuses, and the extension's functions stay.
DO $script$
BEGIN
IF EXISTS (SELECT FROM pg_extension WHERE extname = 'onecid') THEN
    RAISE EXCEPTION USING ERRCODE = 'duplicate_object',
        MESSAGE = 'the extension onecid is installed in this database: '
            'onecid_plain.sql replaces nothing',
        HINT = 'The extension''s functions do what the plain ones do. To use the plain ones '
            'instead, DROP EXTENSION onecid first.';
END IF;

CREATE SCHEMA IF NOT EXISTS onecid;
-- Every role may call the functions, as in schema public.
GRANT USAGE ON SCHEMA onecid TO PUBLIC;

CREATE OR REPLACE FUNCTION onecid.bad_ref_length(length integer) RETURNS uuid
    LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
BEGIN
    RAISE EXCEPTION USING ERRCODE = 'invalid_parameter_value',
        MESSAGE = format('reference must be 16 bytes, not %s', length);
END
$$;

-- The input as the extension shows it: its first 80 characters, and in a UTF-8 database, as
-- onecid's reports show it, control characters (C0, DEL, C1) and bidirectional overrides and
-- isolates written as \xHH for each byte; in any other encoding every character but printable
-- ASCII written so, in the bytes of that encoding.
CREATE OR REPLACE FUNCTION onecid.not_recognised(input text) RETURNS bytea
    LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
    database_encoding name := getdatabaseencoding();
    shown text;
BEGIN
    SELECT string_agg(
        CASE WHEN CASE WHEN database_encoding = 'UTF8'
                  THEN c ~ '[\x01-\x1f\x7f-\x9f\u202a-\u202e\u2066-\u2069]'
                  ELSE get_byte(convert_to(c, database_encoding), 0) NOT BETWEEN 32 AND 126 END
        THEN regexp_replace(upper(encode(convert_to(c, database_encoding), 'hex')), '(..)',
                            '\\x\1', 'g')
        ELSE c END, '' ORDER BY n)
    INTO shown
    FROM regexp_split_to_table(left(input, 80), '') WITH ORDINALITY AS t(c, n);
    RAISE EXCEPTION USING ERRCODE = 'invalid_text_representation',
        MESSAGE = format('not a recognised identifier: "%s"', coalesce(shown, ''));
END
$$;

-- The reference holds the GUID's byte groups 4, 5, 3, 2, 1 (bytes 9-16, 7-8, 5-6, 1-4).
CREATE OR REPLACE FUNCTION onecid.ref(guid uuid) RETURNS bytea
    LANGUAGE SQL IMMUTABLE STRICT PARALLEL SAFE AS $$
SELECT substring(uuid_send(guid) FROM 9 FOR 8) || substring(uuid_send(guid) FROM 7 FOR 2)
    || substring(uuid_send(guid) FROM 5 FOR 2) || substring(uuid_send(guid) FROM 1 FOR 4)
$$;

CREATE OR REPLACE FUNCTION onecid.guid(ref bytea) RETURNS uuid
    LANGUAGE SQL IMMUTABLE PARALLEL SAFE AS $$
SELECT CASE WHEN length(ref) = 16
    THEN encode(substring(ref FROM 13 FOR 4) || substring(ref FROM 11 FOR 2)
        || substring(ref FROM 9 FOR 2) || substring(ref FROM 1 FOR 8), 'hex')::uuid
    ELSE onecid.bad_ref_length(length(ref)) END
$$;

-- Every shape of the command-line tool, blanks (space, tab) around it ignored: a GUID, {GUID},
-- urn:uuid:GUID, guid'GUID', N:GUID, 32 hex digits, 0x..., \x..., \\x..., N:... and
-- e1cib/...?ref= links. Whatever the shape, the identifier ends the input but for blanks and a
-- closing brace or quote; a GUID has a dash 27 characters before its end. (A regular expression without capturing groups runs about ten times
-- as fast as one that picks the digits out.)
CREATE OR REPLACE FUNCTION onecid.ref(input text) RETURNS bytea
    LANGUAGE SQL IMMUTABLE PARALLEL SAFE AS $$
SELECT CASE
    WHEN input !~ '^[ \t]*(?:\{[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\}|(?:[Uu][Rr][Nn]:[Uu][Uu][Ii][Dd]:|[0-9]+:)?[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}|[Gg][Uu][Ii][Dd]''[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}''|(?:[0\\][Xx]|\\\\[Xx]|[0-9]+:|e1cib/.*\?ref=|e1c://[^#]*#e1cib/.*\?ref=)?[0-9A-Fa-f]{32})[ \t]*$'
    THEN onecid.not_recognised(input)
    WHEN substr(rtrim(input, E' \t}\''), length(rtrim(input, E' \t}\'')) - 27, 1) = '-'
    THEN onecid.ref(right(rtrim(input, E' \t}\''), 36)::uuid)
    ELSE decode(right(rtrim(input, E' \t}'), 32), 'hex') END
$$;

-- Character positions, as the window converts: GUID 1-8, 10-13, 15-18, 20-23, 25-36 are
-- internal 25-32, 21-24, 17-20, 1-4, 5-16.
CREATE OR REPLACE FUNCTION onecid.guid_to_internal(guid text) RETURNS text
    LANGUAGE SQL IMMUTABLE STRICT PARALLEL SAFE AS $$
SELECT substr(guid, 20, 4) || substr(guid, 25, 12) || substr(guid, 15, 4) || substr(guid, 10, 4)
    || substr(guid, 1, 8)
$$;

CREATE OR REPLACE FUNCTION onecid.internal_to_guid(internal text) RETURNS text
    LANGUAGE SQL IMMUTABLE STRICT PARALLEL SAFE AS $$
SELECT substr(internal, 25, 8) || '-' || substr(internal, 21, 4) || '-' || substr(internal, 17, 4)
    || '-' || substr(internal, 1, 4) || '-' || substr(internal, 5, 12)
$$;

END
$script$;
