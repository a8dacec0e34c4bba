-- The plain script's functions are inlined: the plan holds their expressions, no call to them.
CREATE TEMP TABLE catalog (_idrref bytea, guid uuid, input text);
CREATE FUNCTION pg_temp.plan(query text) RETURNS text LANGUAGE plpgsql AS $$
DECLARE
    line text;
    plan text := '';
BEGIN
    FOR line IN EXECUTE 'EXPLAIN (VERBOSE, COSTS OFF) ' || query LOOP
        plan := plan || line;
    END LOOP;
    RETURN plan;
END
$$;
SELECT call, pg_temp.plan('SELECT ' || call || ' FROM catalog')
             !~ 'onecid\.(ref|guid|guid_to_internal|internal_to_guid)\(' AS inlined
FROM (VALUES ('onecid.ref(guid)'), ('onecid.guid(_idrref)'), ('onecid.ref(input)'),
             ('onecid.guid_to_internal(input)'), ('onecid.internal_to_guid(input)')) AS t(call);
-- The plans themselves: the bodies' expressions in place of the calls.
EXPLAIN (VERBOSE, COSTS OFF) SELECT onecid.guid(_idrref), onecid.internal_to_guid(input) FROM catalog;
EXPLAIN (VERBOSE, COSTS OFF) SELECT onecid.ref(input) FROM catalog;
