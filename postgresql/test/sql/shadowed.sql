-- A schema first on search_path that shadows every function, operator and type the functions'
-- bodies use: each shadow throws, so that a body reaching one gives another result. The calls
-- give the same results and errors with it on the path as without; the plain script installs
-- with it on the path too.
\set SHOW_CONTEXT never
CREATE SCHEMA shadow;
CREATE FUNCTION shadow.ran(what pg_catalog.text) RETURNS pg_catalog.bool LANGUAGE plpgsql AS $$
BEGIN
    RAISE EXCEPTION USING ERRCODE = 'triggered_action_exception', MESSAGE = 'shadow ' OPERATOR(pg_catalog.||) what OPERATOR(pg_catalog.||) ' ran';
END
$$;
DO $$
DECLARE
    f pg_catalog.text[];
BEGIN
    -- name, arguments, result
    FOREACH f SLICE 1 IN ARRAY ARRAY[
        ['substring', 'pg_catalog.bytea, pg_catalog.int4, pg_catalog.int4', 'pg_catalog.bytea'],
        ['substr', 'pg_catalog.text, pg_catalog.int4, pg_catalog.int4', 'pg_catalog.text'],
        ['uuid_send', 'pg_catalog.uuid', 'pg_catalog.bytea'],
        ['length', 'pg_catalog.bytea', 'pg_catalog.int4'],
        ['length', 'pg_catalog.text', 'pg_catalog.int4'],
        ['encode', 'pg_catalog.bytea, pg_catalog.text', 'pg_catalog.text'],
        ['decode', 'pg_catalog.text, pg_catalog.text', 'pg_catalog.bytea'],
        ['btrim', 'pg_catalog.text, pg_catalog.text', 'pg_catalog.text'],
        ['ltrim', 'pg_catalog.text, pg_catalog.text', 'pg_catalog.text'],
        ['rtrim', 'pg_catalog.text, pg_catalog.text', 'pg_catalog.text'],
        ['"left"', 'pg_catalog.text, pg_catalog.int4', 'pg_catalog.text'],
        ['"right"', 'pg_catalog.text, pg_catalog.int4', 'pg_catalog.text'],
        ['strpos', 'pg_catalog.text, pg_catalog.text', 'pg_catalog.int4'],
        ['upper', 'pg_catalog.text', 'pg_catalog.text'],
        ['convert_to', 'pg_catalog.text, pg_catalog.name', 'pg_catalog.bytea'],
        ['regexp_replace', 'pg_catalog.text, pg_catalog.text, pg_catalog.text, pg_catalog.text', 'pg_catalog.text'],
        ['format', 'pg_catalog.text, pg_catalog.text', 'pg_catalog.text'],
        ['format', 'pg_catalog.text, pg_catalog.int4', 'pg_catalog.text'],
        ['format', 'pg_catalog.text, pg_catalog.name, pg_catalog.name', 'pg_catalog.text'],
        ['getdatabaseencoding', '', 'pg_catalog.name'],
        ['pg_client_encoding', '', 'pg_catalog.name'],
        ['to_regprocedure', 'pg_catalog.text', 'pg_catalog.regprocedure'],
        ['op_bytea', 'pg_catalog.bytea, pg_catalog.bytea', 'pg_catalog.bytea'],
        ['op_text', 'pg_catalog.text, pg_catalog.text', 'pg_catalog.text'],
        ['op_text_bool', 'pg_catalog.text, pg_catalog.text', 'pg_catalog.bool'],
        ['op_int', 'pg_catalog.int4, pg_catalog.int4', 'pg_catalog.int4'],
        ['op_int_bool', 'pg_catalog.int4, pg_catalog.int4', 'pg_catalog.bool'],
        ['op_name_bool', 'pg_catalog.name, pg_catalog.name', 'pg_catalog.bool'],
        ['op_oid_bool', 'pg_catalog.oid, pg_catalog.oid', 'pg_catalog.bool'],
        ['step', 'pg_catalog.text, pg_catalog.text, pg_catalog.text', 'pg_catalog.text']] LOOP
        EXECUTE pg_catalog.format('CREATE FUNCTION shadow.%s(%s) RETURNS %s LANGUAGE plpgsql AS '
            '$f$BEGIN PERFORM shadow.ran(%L); RETURN NULL; END$f$', f[1], f[2], f[3], f[1]);
    END LOOP;
END
$$;
CREATE FUNCTION shadow.regexp_split_to_table(pg_catalog.text, pg_catalog.text)
    RETURNS SETOF pg_catalog.text LANGUAGE plpgsql AS $$BEGIN PERFORM shadow.ran('regexp_split_to_table'); END$$;
CREATE AGGREGATE shadow.string_agg(pg_catalog.text, pg_catalog.text)
    (SFUNC = shadow.step, STYPE = pg_catalog.text);
CREATE OPERATOR shadow.|| (LEFTARG = pg_catalog.bytea, RIGHTARG = pg_catalog.bytea, FUNCTION = shadow.op_bytea);
CREATE OPERATOR shadow.|| (LEFTARG = pg_catalog.text, RIGHTARG = pg_catalog.text, FUNCTION = shadow.op_text);
CREATE OPERATOR shadow.~ (LEFTARG = pg_catalog.text, RIGHTARG = pg_catalog.text, FUNCTION = shadow.op_text_bool);
CREATE OPERATOR shadow.!~ (LEFTARG = pg_catalog.text, RIGHTARG = pg_catalog.text, FUNCTION = shadow.op_text_bool);
CREATE OPERATOR shadow.= (LEFTARG = pg_catalog.text, RIGHTARG = pg_catalog.text, FUNCTION = shadow.op_text_bool);
CREATE OPERATOR shadow.= (LEFTARG = pg_catalog.int4, RIGHTARG = pg_catalog.int4, FUNCTION = shadow.op_int_bool);
CREATE OPERATOR shadow.<= (LEFTARG = pg_catalog.int4, RIGHTARG = pg_catalog.int4, FUNCTION = shadow.op_int_bool);
CREATE OPERATOR shadow.+ (LEFTARG = pg_catalog.int4, RIGHTARG = pg_catalog.int4, FUNCTION = shadow.op_int);
CREATE OPERATOR shadow.- (LEFTARG = pg_catalog.int4, RIGHTARG = pg_catalog.int4, FUNCTION = shadow.op_int);
CREATE OPERATOR shadow.= (LEFTARG = pg_catalog.name, RIGHTARG = pg_catalog.name, FUNCTION = shadow.op_name_bool);
CREATE OPERATOR shadow.<> (LEFTARG = pg_catalog.name, RIGHTARG = pg_catalog.name, FUNCTION = shadow.op_name_bool);
CREATE OPERATOR shadow.= (LEFTARG = pg_catalog.oid, RIGHTARG = pg_catalog.oid, FUNCTION = shadow.op_oid_bool);
-- Types of the same names: a cast or signature that reached these would make other values.
CREATE DOMAIN shadow.uuid AS pg_catalog.text;
CREATE DOMAIN shadow.bytea AS pg_catalog.text;
CREATE DOMAIN shadow.text AS pg_catalog.varchar;
CREATE DOMAIN shadow.name AS pg_catalog.text;
CREATE TABLE shadow.pg_roles (oid pg_catalog.oid, rolname pg_catalog.name, rolsuper pg_catalog.bool);
CREATE TABLE shadow.pg_namespace (oid pg_catalog.oid, nspname pg_catalog.name, nspowner pg_catalog.oid);

-- Every function on inputs of each path through it: results and errors as text.
CREATE FUNCTION pg_temp.outcome(call pg_catalog.text) RETURNS pg_catalog.text LANGUAGE plpgsql AS $$
DECLARE
    result pg_catalog.text;
BEGIN
    EXECUTE 'SELECT (' OPERATOR(pg_catalog.||) call OPERATOR(pg_catalog.||) ')::pg_catalog.text' INTO result;
    RETURN COALESCE(result, 'NULL');
EXCEPTION WHEN OTHERS THEN
    RETURN SQLSTATE OPERATOR(pg_catalog.||) ' ' OPERATOR(pg_catalog.||) SQLERRM;
END
$$;
CREATE TEMP TABLE calls (n serial, call pg_catalog.text);
INSERT INTO calls (call) VALUES
    ($$onecid.ref('a8370030-4881-94cd-11d9-f4f79f2cc0e1'::pg_catalog.uuid)$$),
    ($$onecid.ref(NULL::pg_catalog.uuid)$$),
    ($$onecid.guid('\x11d9f4f79f2cc0e194cd4881a8370030'::pg_catalog.bytea)$$),
    ($$onecid.guid('\x11d9f4f79f2cc0e194cd4881a83700'::pg_catalog.bytea)$$),
    ($$onecid.guid(NULL::pg_catalog.bytea)$$),
    ($$onecid.ref(' a8370030-4881-94cd-11d9-f4f79f2cc0e1'::pg_catalog.text)$$),
    ($$onecid.ref('{a8370030-4881-94cd-11d9-f4f79f2cc0e1}'::pg_catalog.text)$$),
    ($$onecid.ref('guid''a8370030-4881-94cd-11d9-f4f79f2cc0e1'''::pg_catalog.text)$$),
    ($$onecid.ref('7:a8370030-4881-94cd-11d9-f4f79f2cc0e1'::pg_catalog.text)$$),
    ($$onecid.ref('0x11d9f4f79f2cc0e194cd4881a8370030'::pg_catalog.text)$$),
    ($$onecid.ref(E'\\\\x11d9f4f79f2cc0e194cd4881a8370030'::pg_catalog.text)$$),
    ($$onecid.ref(pg_catalog.repeat('1', 50) OPERATOR(pg_catalog.||) ':11d9f4f79f2cc0e194cd4881a8370030')$$),
    ($$onecid.ref('e1cib/data/X?ref=11d9f4f79f2cc0e194cd4881a8370030'::pg_catalog.text)$$),
    ($$onecid.ref('e1c://srv/base#e1cib/data/X?ref=11d9f4f79f2cc0e194cd4881a8370030'::pg_catalog.text)$$),
    ($$onecid.ref(pg_catalog.repeat(' ', 5000) OPERATOR(pg_catalog.||) '{a8370030-4881-94cd-11d9-f4f79f2cc0e1}')$$),
    ($$onecid.ref(pg_catalog.repeat('1', 5000) OPERATOR(pg_catalog.||) ':a8370030-4881-94cd-11d9-f4f79f2cc0e1')$$),
    ($$onecid.ref(pg_catalog.repeat('1', 5000) OPERATOR(pg_catalog.||) ':11d9f4f79f2cc0e194cd4881a8370030')$$),
    ($$onecid.ref('e1c://s#e1cib/' OPERATOR(pg_catalog.||) pg_catalog.repeat('x', 5000) OPERATOR(pg_catalog.||) '?ref=11d9f4f79f2cc0e194cd4881a8370030')$$),
    ($$onecid.ref(pg_catalog.repeat(' ', 5000) OPERATOR(pg_catalog.||) 'bad')$$),
    ($$onecid.ref('bad'::pg_catalog.text)$$),
    ($$onecid.ref(''::pg_catalog.text)$$),
    ($$onecid.ref(E'\u0416\u202e\t'::pg_catalog.text)$$),
    ($$onecid.ref(NULL::pg_catalog.text)$$),
    ($$onecid.guid_to_internal('a8370030-4881-94cd-11d9-f4f79f2cc0e1'::pg_catalog.text)$$),
    ($$onecid.guid_to_internal(E'\u0416a8370030-4881'::pg_catalog.text)$$),
    ($$onecid.internal_to_guid('11d9f4f79f2cc0e194cd4881a8370030'::pg_catalog.text)$$),
    ($$onecid.internal_to_guid(E'\u0416'::pg_catalog.text)$$);
CREATE TEMP TABLE unshadowed AS SELECT n, pg_temp.outcome(call) AS outcome FROM calls;
-- Every shadow takes its place when a call names it unqualified.
SET search_path = shadow, pg_catalog;
SELECT pg_temp.outcome($$length('x'::pg_catalog.text) || 'y'$$) AS shadowed;
CREATE TEMP TABLE shadowed AS SELECT n, pg_temp.outcome(call) AS outcome FROM calls;
RESET search_path;
SELECT c.call, u.outcome, s.outcome = u.outcome AS same_when_shadowed
FROM calls c JOIN unshadowed u USING (n) JOIN shadowed s USING (n) ORDER BY n;

-- The plain script installs with the shadows first on the path, and its functions stay the same.
SELECT NOT EXISTS (SELECT FROM pg_extension WHERE extname = 'onecid') AS plain \gset
\set ECHO none
\if :plain
\set script `echo "$ONECID_PLAIN_SQL"`
SET client_min_messages = warning;
SET search_path = shadow, pg_catalog;
\i :script
RESET search_path;
RESET client_min_messages;
\endif
\set ECHO all
CREATE TEMP TABLE installed_shadowed AS SELECT n, pg_temp.outcome(call) AS outcome FROM calls;
SELECT count(*) FILTER (WHERE i.outcome = u.outcome) AS same, count(*) AS calls
FROM unshadowed u JOIN installed_shadowed i USING (n);
DROP SCHEMA shadow CASCADE;
