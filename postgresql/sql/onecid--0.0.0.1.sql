-- complain if the script is sourced in psql rather than through CREATE EXTENSION
\echo Use "CREATE EXTENSION onecid" to load this file. \quit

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
