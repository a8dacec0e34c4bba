-- complain if the script is sourced in psql rather than through CREATE EXTENSION
\echo Use "CREATE EXTENSION onecid" to load this file. \quit

-- Nothing here resolves through the installing role's search_path: every built-in is named with
-- pg_catalog. The plain SQL script's functions stay: CREATE EXTENSION refuses, and says how to go
-- on. So does a schema onecid that another role owns (CREATE EXTENSION takes one that exists as
-- it is): its owner could replace the functions, and the grant below would expose its others.
DO $$
DECLARE
    owner_name name;
    owner_is_superuser boolean;
BEGIN
    IF pg_catalog.to_regprocedure('onecid.ref(uuid)') IS NOT NULL
        OR pg_catalog.to_regprocedure('onecid.guid(bytea)') IS NOT NULL
        OR pg_catalog.to_regprocedure('onecid.ref(text)') IS NOT NULL
        OR pg_catalog.to_regprocedure('onecid.guid_to_internal(text)') IS NOT NULL
        OR pg_catalog.to_regprocedure('onecid.internal_to_guid(text)') IS NOT NULL THEN
        RAISE EXCEPTION USING ERRCODE = 'duplicate_function',
            MESSAGE = 'schema onecid holds the functions of onecid_plain.sql, the plain SQL script',
            HINT = 'To replace them with the extension''s, drop them first: '
                'DROP FUNCTION IF EXISTS onecid.ref(uuid), onecid.guid(bytea), onecid.ref(text), '
                'onecid.guid_to_internal(text), onecid.internal_to_guid(text), '
                'onecid.bad_ref_length(integer), onecid.not_recognised(text), '
                'onecid.ref_of_long_text(text);';
    END IF;
    SELECT r.rolname, r.rolsuper INTO owner_name, owner_is_superuser
    FROM pg_catalog.pg_namespace n
    JOIN pg_catalog.pg_roles r ON r.oid OPERATOR(pg_catalog.=) n.nspowner
    WHERE n.nspname OPERATOR(pg_catalog.=) 'onecid';
    IF NOT owner_is_superuser AND owner_name OPERATOR(pg_catalog.<>) CURRENT_USER THEN
        RAISE EXCEPTION USING ERRCODE = 'insufficient_privilege',
            MESSAGE = pg_catalog.format('schema onecid is owned by role %I, '
                'which is neither a superuser nor the installing role %I', owner_name, CURRENT_USER),
            HINT = 'Whoever owns schema onecid can replace its functions. Rename or drop that '
                'schema (ALTER SCHEMA onecid RENAME TO ...), or give it to the installing role '
                '(ALTER SCHEMA onecid OWNER TO ...), then install again.';
    END IF;
END
$$;

-- Every role may call the functions, as in schema public.
GRANT USAGE ON SCHEMA onecid TO PUBLIC;

CREATE FUNCTION ref(guid pg_catalog.uuid) RETURNS pg_catalog.bytea
    AS 'MODULE_PATHNAME', 'onecid_ref_uuid'
    LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
COMMENT ON FUNCTION ref(pg_catalog.uuid) IS 'the 16-byte reference (_idrref) of a GUID';

CREATE FUNCTION guid(ref pg_catalog.bytea) RETURNS pg_catalog.uuid
    AS 'MODULE_PATHNAME', 'onecid_guid'
    LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
COMMENT ON FUNCTION guid(pg_catalog.bytea) IS 'the GUID of a 16-byte reference (_idrref)';

CREATE FUNCTION ref(input pg_catalog.text) RETURNS pg_catalog.bytea
    AS 'MODULE_PATHNAME', 'onecid_ref_text'
    LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
COMMENT ON FUNCTION ref(pg_catalog.text) IS
    E'the reference of a GUID, {GUID}, urn:uuid:GUID, guid''GUID'', 32 hex digits, 0x..., \\x..., N:... or e1cib/...?ref= link';

CREATE FUNCTION guid_to_internal(guid pg_catalog.text) RETURNS pg_catalog.text
    AS 'MODULE_PATHNAME', 'onecid_guid_to_internal'
    LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
COMMENT ON FUNCTION guid_to_internal(pg_catalog.text) IS
    'reorders the character positions of GUID text into the internal identifier; never fails';

CREATE FUNCTION internal_to_guid(internal pg_catalog.text) RETURNS pg_catalog.text
    AS 'MODULE_PATHNAME', 'onecid_internal_to_guid'
    LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
COMMENT ON FUNCTION internal_to_guid(pg_catalog.text) IS
    'reorders the character positions of an internal identifier into GUID text; never fails';
