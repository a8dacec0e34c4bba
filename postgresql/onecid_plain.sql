-- The onecid functions in plain SQL, for servers that take no C extension (hosted ones):
--     psql -d DATABASE -f onecid_plain.sql
-- Every function is LANGUAGE SQL and inlined into the query that calls it. Only raising an error
-- needs PL/pgSQL, and only on bad input. The results equal the extension's, errors included;
-- guid(bytea) and ref(text) are not STRICT, as a CASE in a STRICT function stops the inlining, but
-- they give NULL for NULL all the same.
CREATE SCHEMA IF NOT EXISTS onecid;

CREATE OR REPLACE FUNCTION onecid.bad_ref_length(length integer) RETURNS uuid
    LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
BEGIN
    RAISE EXCEPTION USING ERRCODE = 'invalid_parameter_value',
        MESSAGE = format('reference must be 16 bytes, not %s', length);
END
$$;

-- The input as onecid's reports show it: its first 80 characters, control characters as \xHH.
CREATE OR REPLACE FUNCTION onecid.not_recognised(input text) RETURNS bytea
    LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
    shown text := left(input, 80);
BEGIN
    IF shown ~ '[\x01-\x1f\x7f]' THEN
        FOR code IN 1..127 LOOP
            IF code < 32 OR code = 127 THEN
                shown := replace(shown, chr(code), '\x' || upper(lpad(to_hex(code), 2, '0')));
            END IF;
        END LOOP;
    END IF;
    RAISE EXCEPTION USING ERRCODE = 'invalid_text_representation',
        MESSAGE = format('not a recognised identifier: "%s"', shown);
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
-- urn:uuid:GUID and N:GUID give the GUID's five groups (1-5), 32 hex digits, 0x..., \x..., N:...
-- and e1cib/...?ref= links give the internal form (6); the replacement writes the internal form.
CREATE OR REPLACE FUNCTION onecid.ref(input text) RETURNS bytea
    LANGUAGE SQL IMMUTABLE PARALLEL SAFE AS $$
SELECT CASE WHEN input ~ '^[ \t]*(?:(?:\{(?=.{36}\}[ \t]*$)|[Uu][Rr][Nn]:[Uu][Uu][Ii][Dd]:|[0-9]+:)?([0-9A-Fa-f]{8})-([0-9A-Fa-f]{4})-([0-9A-Fa-f]{4})-([0-9A-Fa-f]{4})-([0-9A-Fa-f]{12})(?:(?<=\{.{36})\})?|(?:[0\\][Xx]|[0-9]+:|e1cib/.*\?ref=|e1c://[^#]*#e1cib/.*\?ref=)?([0-9A-Fa-f]{32}))[ \t]*$'
    THEN decode(regexp_replace(input, '^[ \t]*(?:(?:\{(?=.{36}\}[ \t]*$)|[Uu][Rr][Nn]:[Uu][Uu][Ii][Dd]:|[0-9]+:)?([0-9A-Fa-f]{8})-([0-9A-Fa-f]{4})-([0-9A-Fa-f]{4})-([0-9A-Fa-f]{4})-([0-9A-Fa-f]{12})(?:(?<=\{.{36})\})?|(?:[0\\][Xx]|[0-9]+:|e1cib/.*\?ref=|e1c://[^#]*#e1cib/.*\?ref=)?([0-9A-Fa-f]{32}))[ \t]*$',
        '\4\5\3\2\1\6'), 'hex')
    ELSE onecid.not_recognised(input) END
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
