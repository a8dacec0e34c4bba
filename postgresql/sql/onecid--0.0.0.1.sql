-- complain if the script is sourced in psql rather than through CREATE EXTENSION
\echo Use "CREATE EXTENSION onecid" to load this file. \quit

-- The plain SQL script's functions stay: CREATE EXTENSION refuses, and says how to go on.
DO $$
BEGIN
    IF to_regprocedure('onecid.ref(uuid)') IS NOT NULL
        OR to_regprocedure('onecid.guid(bytea)') IS NOT NULL
        OR to_regprocedure('onecid.ref(text)') IS NOT NULL
        OR to_regprocedure('onecid.guid_to_internal(text)') IS NOT NULL
        OR to_regprocedure('onecid.internal_to_guid(text)') IS NOT NULL THEN
        RAISE EXCEPTION USING ERRCODE = 'duplicate_function',
            MESSAGE = 'schema onecid holds the functions of onecid_plain.sql, the plain SQL script',
            HINT = 'To replace them with the extension''s, drop them first: '
                'DROP FUNCTION IF EXISTS onecid.ref(uuid), onecid.guid(bytea), onecid.ref(text), '
                'onecid.guid_to_internal(text), onecid.internal_to_guid(text), '
                'onecid.bad_ref_length(integer), onecid.not_recognised(text);';
    END IF;
END
$$;

-- Every role may call the functions, as in schema public.
GRANT USAGE ON SCHEMA onecid TO PUBLIC;

CREATE FUNCTION ref(guid uuid) RETURNS bytea
    AS 'MODULE_PATHNAME', 'onecid_ref_uuid'
    LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
COMMENT ON FUNCTION ref(uuid) IS 'the 16-byte reference (_idrref) of a GUID';

CREATE FUNCTION guid(ref bytea) RETURNS uuid
    AS 'MODULE_PATHNAME', 'onecid_guid'
    LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
COMMENT ON FUNCTION guid(bytea) IS 'the GUID of a 16-byte reference (_idrref)';

CREATE FUNCTION ref(input text) RETURNS bytea
    AS 'MODULE_PATHNAME', 'onecid_ref_text'
    LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
COMMENT ON FUNCTION ref(text) IS
    'the reference of a GUID, {GUID}, urn:uuid:GUID, 32 hex digits, 0x..., \x..., N:... or e1cib/...?ref= link';

CREATE FUNCTION guid_to_internal(guid text) RETURNS text
    AS 'MODULE_PATHNAME', 'onecid_guid_to_internal'
    LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
COMMENT ON FUNCTION guid_to_internal(text) IS
    'reorders the character positions of GUID text into the internal identifier; never fails';

CREATE FUNCTION internal_to_guid(internal text) RETURNS text
    AS 'MODULE_PATHNAME', 'onecid_internal_to_guid'
    LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
COMMENT ON FUNCTION internal_to_guid(text) IS
    'reorders the character positions of an internal identifier into GUID text; never fails';
