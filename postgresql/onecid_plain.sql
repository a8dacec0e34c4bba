-- The onecid functions in plain SQL, for servers that take no C extension (hosted ones):
--     psql -d DATABASE -f onecid_plain.sql
-- Every function is LANGUAGE SQL and inlined into the query that calls it. Only raising an error
-- needs PL/pgSQL, and only on bad input. The results equal the extension's, errors included, in
-- every database encoding (but for the Unicode blanks outside UTF-8 and SQL_ASCII: here those that
-- the encoding holds, where the extension reads UTF-8 bytes); guid(bytea) and ref(text) are not
-- STRICT, as a CASE in a STRICT function stops the inlining, but they give NULL for NULL all the
-- same.
-- A function body is parsed where it is called, with the caller's search_path and settings: so
-- every built-in function, operator and type in it is named with pg_catalog, and every literal
-- that holds a backslash is an E'' string without \' (the same under any
-- standard_conforming_strings and backslash_quote, from every client encoding).
-- ref(text) and ref_of_long_text hold the blanks of this database's encoding, which never changes:
-- the script writes them into their text (as characters of the database, whatever the client's).
-- The script is one statement, so that whatever runs it, it changes all or nothing: where the
-- extension onecid is installed it refuses, and the extension's functions stay; so does a schema
-- onecid that another role owns, whose functions and rights stay as they were.
DO $script$
DECLARE
    owner_name name;
    owner_is_superuser boolean;
    -- The blanks beyond space and tab: the Unicode space separators (U+00A0, U+1680, U+2000 to
    -- U+200A, U+202F, U+205F, U+3000), those that the database's encoding holds, in it (the bytes of
    -- their UTF-8 in SQL_ASCII, as the extension reads them).
    utf8 pg_catalog.text;
    blank pg_catalog.text;
    -- What ref(text) and ref_of_long_text take as a blank: a bracket of characters for the regular
    -- expression (with SQL_ASCII's byte strings beside it), the characters for rtrim, and the
    -- bytes in hexadecimal.
    blank_pattern pg_catalog.text := '';
    blank_strings pg_catalog.text := '';
    blank_set pg_catalog.text := '';
    blank_hex pg_catalog.text := '20|09';
    -- The shapes of an identifier for ref(text)'s regular expressions, as the text of an E'' string
    -- constant (its quotes doubled, its backslashes escaped).
    shapes pg_catalog.text := $shapes$(?:[{][0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}[}]|(?:[Uu][Rr][Nn]:[Uu][Uu][Ii][Dd]:|[0-9]+:)?[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}|[Gg][Uu][Ii][Dd]''[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}''|(?:[0\\\\][Xx]|\\\\\\\\[Xx]|[0-9]+:|[Ee]1[Cc][Ii][Bb]/.*[?][Rr][Ee][Ff]=|[Ee]1[Cc]://[^#]*#[Ee]1[Cc][Ii][Bb]/.*[?][Rr][Ee][Ff]=)?[0-9A-Fa-f]{32})$shapes$;
BEGIN
IF EXISTS (SELECT FROM pg_catalog.pg_extension WHERE extname OPERATOR(pg_catalog.=) 'onecid') THEN
    RAISE EXCEPTION USING ERRCODE = 'duplicate_object',
        MESSAGE = 'the extension onecid is installed in this database: '
            'onecid_plain.sql replaces nothing',
        HINT = 'The extension''s functions do what the plain ones do. To use the plain ones '
            'instead, DROP EXTENSION onecid first.';
END IF;

-- Its owner could replace the functions, and its other functions would become callable by all.
SELECT r.rolname, r.rolsuper INTO owner_name, owner_is_superuser
FROM pg_catalog.pg_namespace n JOIN pg_catalog.pg_roles r ON r.oid OPERATOR(pg_catalog.=) n.nspowner
WHERE n.nspname OPERATOR(pg_catalog.=) 'onecid';
IF FOUND AND NOT owner_is_superuser AND owner_name OPERATOR(pg_catalog.<>) CURRENT_USER THEN
    RAISE EXCEPTION USING ERRCODE = 'insufficient_privilege',
        MESSAGE = pg_catalog.format('schema onecid is owned by role %I, '
            'which is neither a superuser nor the installing role %I', owner_name, CURRENT_USER),
        HINT = 'Whoever owns schema onecid can replace its functions. Rename or drop that schema '
            '(ALTER SCHEMA onecid RENAME TO ...), or give it to the installing role '
            '(ALTER SCHEMA onecid OWNER TO ...), then install again.';
END IF;

CREATE SCHEMA IF NOT EXISTS onecid;
-- Every role may call the functions, as in schema public.
GRANT USAGE ON SCHEMA onecid TO PUBLIC;

FOREACH utf8 IN ARRAY '{c2a0,e19a80,e28080,e28081,e28082,e28083,e28084,e28085,e28086,e28087,e28088,e28089,e2808a,e280af,e2819f,e38080}'::pg_catalog.text[] LOOP
    BEGIN
        blank := pg_catalog.convert_from(pg_catalog.decode(utf8, 'hex'), 'UTF8');
    EXCEPTION WHEN untranslatable_character THEN
        CONTINUE;
    END;
    IF pg_catalog.length(blank) OPERATOR(pg_catalog.=) 1 THEN
        blank_pattern := blank_pattern OPERATOR(pg_catalog.||) blank;
    ELSE
        blank_strings := blank_strings OPERATOR(pg_catalog.||) '|' OPERATOR(pg_catalog.||) blank;
    END IF;
    blank_set := blank_set OPERATOR(pg_catalog.||) blank;
    blank_hex := blank_hex OPERATOR(pg_catalog.||) '|' OPERATOR(pg_catalog.||) pg_catalog.encode(
        pg_catalog.convert_to(blank, pg_catalog.getdatabaseencoding()), 'hex');
END LOOP;
blank_pattern := E'[ \\\\t' OPERATOR(pg_catalog.||) blank_pattern OPERATOR(pg_catalog.||) ']';
IF blank_strings OPERATOR(pg_catalog.<>) '' THEN
    blank_pattern := '(?:' OPERATOR(pg_catalog.||) blank_pattern OPERATOR(pg_catalog.||) blank_strings
        OPERATOR(pg_catalog.||) ')';
END IF;

CREATE OR REPLACE FUNCTION onecid.bad_ref_length(length pg_catalog.int4) RETURNS pg_catalog.uuid
    LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
BEGIN
    RAISE EXCEPTION USING ERRCODE = 'invalid_parameter_value',
        MESSAGE = pg_catalog.format('reference must be 16 bytes, not %s', length);
END
$$;

-- The input as the extension shows it: its first 80 characters, and where a UTF-8 database
-- talks to a client in UTF-8 (or SQL_ASCII, which takes the bytes as they are), as onecid's
-- reports show it, control characters (C0, DEL, C1) and invisible ones (format characters such as
-- zero-width spaces, bidirectional marks, overrides and isolates, variation selectors, fillers,
-- the line and paragraph separators, tags) written as \xHH for each byte; otherwise every
-- character but printable ASCII written so, in the bytes of the database's encoding, which every
-- client can be sent.
CREATE OR REPLACE FUNCTION onecid.not_recognised(input pg_catalog.text) RETURNS pg_catalog.bytea
    LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
    database_encoding pg_catalog.name := pg_catalog.getdatabaseencoding();
    as_utf8 pg_catalog.bool := database_encoding OPERATOR(pg_catalog.=) 'UTF8'
        AND pg_catalog.pg_client_encoding() OPERATOR(pg_catalog.=) ANY ('{UTF8,SQL_ASCII}');
    hidden pg_catalog.text := E'[\\x01-\\x1f\\x7f-\\x9f\\u00ad\\u034f\\u0600-\\u0605\\u061c\\u06dd'
        '\\u070f\\u0890-\\u0891\\u08e2\\u115f-\\u1160\\u17b4-\\u17b5\\u180b-\\u180f'
        '\\u200b-\\u200f\\u2028-\\u202e\\u2060-\\u206f\\u3164\\ufe00-\\ufe0f\\ufeff\\uffa0'
        '\\ufff0-\\ufffb\\U000110bd\\U000110cd\\U00013430-\\U0001343f\\U0001bca0-\\U0001bca3'
        '\\U0001d173-\\U0001d17a\\U000e0000-\\U000e0fff]';
    shown pg_catalog.text;
BEGIN
    SELECT pg_catalog.string_agg(
        CASE WHEN CASE WHEN as_utf8
                  THEN c OPERATOR(pg_catalog.~) hidden
                  ELSE c OPERATOR(pg_catalog.!~) '^[ -~]$' END
        THEN pg_catalog.regexp_replace(pg_catalog.upper(pg_catalog.encode(
                 pg_catalog.convert_to(c, database_encoding), 'hex')), '(..)', E'\\\\x\\1', 'g')
        ELSE c END, '' ORDER BY n)
    INTO shown
    FROM pg_catalog.regexp_split_to_table(pg_catalog.left(input, 80), '') WITH ORDINALITY AS t(c, n);
    RAISE EXCEPTION USING ERRCODE = 'invalid_text_representation',
        MESSAGE = pg_catalog.format('not a recognised identifier: "%s"',
                                    COALESCE(shown, ''));
END
$$;

-- The reference holds the GUID's byte groups 4, 5, 3, 2, 1 (bytes 9-16, 7-8, 5-6, 1-4).
CREATE OR REPLACE FUNCTION onecid.ref(guid pg_catalog.uuid) RETURNS pg_catalog.bytea
    LANGUAGE SQL IMMUTABLE STRICT PARALLEL SAFE AS $$
SELECT pg_catalog.substring(pg_catalog.uuid_send(guid), 9, 8)
    OPERATOR(pg_catalog.||) pg_catalog.substring(pg_catalog.uuid_send(guid), 7, 2)
    OPERATOR(pg_catalog.||) pg_catalog.substring(pg_catalog.uuid_send(guid), 5, 2)
    OPERATOR(pg_catalog.||) pg_catalog.substring(pg_catalog.uuid_send(guid), 1, 4)
$$;

CREATE OR REPLACE FUNCTION onecid.guid(ref pg_catalog.bytea) RETURNS pg_catalog.uuid
    LANGUAGE SQL IMMUTABLE PARALLEL SAFE AS $$
SELECT CASE WHEN pg_catalog.length(ref) OPERATOR(pg_catalog.=) 16
    THEN pg_catalog.encode(
        pg_catalog.substring(ref, 13, 4) OPERATOR(pg_catalog.||) pg_catalog.substring(ref, 11, 2)
        OPERATOR(pg_catalog.||) pg_catalog.substring(ref, 9, 2)
        OPERATOR(pg_catalog.||) pg_catalog.substring(ref, 1, 8), 'hex')::pg_catalog.uuid
    ELSE onecid.bad_ref_length(pg_catalog.length(ref)) END
$$;

-- ref(text) of an input of over 4096 bytes, read as bytes. Once the blanks around it are cut off
-- (matched as hexadecimal, a window of 4096 bytes at a time: from a character's first byte a blank
-- reads the same in every encoding), the input is short (and goes back to ref), N: followed by its
-- identifier, or a link; their ends, and the text after a link's first #, are matched alone (as text
-- in the escape format, which holds only ASCII: in every server encoding a byte below 0x80 is a
-- character of its own).
EXECUTE pg_catalog.replace(pg_catalog.replace($create$
CREATE OR REPLACE FUNCTION onecid.ref_of_long_text(input pg_catalog.text) RETURNS pg_catalog.bytea
    LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
    encoding pg_catalog.name := pg_catalog.getdatabaseencoding();
    bytes pg_catalog.bytea := pg_catalog.convert_to(input, encoding);
    first pg_catalog.int4 := 1;
    last pg_catalog.int4 := pg_catalog.length(bytes);
    run pg_catalog.int4;
    size pg_catalog.int4;
    hash pg_catalog.int4;
    tail pg_catalog.text;
    short pg_catalog.text;
BEGIN
    -- A window whose blanks end within its last 2 bytes may cut a blank: the next one goes on.
    LOOP
        run := pg_catalog.length(pg_catalog.substring(pg_catalog.encode(
            pg_catalog.substring(bytes, first, 4096), 'hex'), '^(?:@blank_hex@)*'))
            OPERATOR(pg_catalog./) 2;
        first := first OPERATOR(pg_catalog.+) run;
        EXIT WHEN run OPERATOR(pg_catalog.<) 4094;
    END LOOP;
    LOOP
        run := pg_catalog.length(pg_catalog.substring(pg_catalog.encode(pg_catalog.substring(bytes,
            GREATEST(first, last OPERATOR(pg_catalog.-) 4095),
            LEAST(4096, last OPERATOR(pg_catalog.-) first OPERATOR(pg_catalog.+) 1)),
            'hex'), '(?:@blank_hex@)*$')) OPERATOR(pg_catalog./) 2;
        last := last OPERATOR(pg_catalog.-) run;
        EXIT WHEN run OPERATOR(pg_catalog.<) 4094;
    END LOOP;
    bytes := pg_catalog.substring(bytes, first, GREATEST(0,
        last OPERATOR(pg_catalog.-) first OPERATOR(pg_catalog.+) 1));
    size := pg_catalog.length(bytes);
    hash := pg_catalog.position(bytes, pg_catalog.decode('23', 'hex'));
    tail := pg_catalog.encode(pg_catalog.substring(bytes, size OPERATOR(pg_catalog.-) 36), 'escape');
    -- The short shapes (ref's regular expression, blanks trimmed). In an EUC encoding a character
    -- of 3 or 4 bytes may end in the bytes of U+3000 (A1 A1): the trailing blanks then took them,
    -- and what is left is no text, nor was the input an identifier.
    IF size OPERATOR(pg_catalog.<=) 45 THEN
        BEGIN
            short := pg_catalog.convert_from(bytes, encoding);
        EXCEPTION WHEN character_not_in_repertoire THEN
            RETURN onecid.not_recognised(input);
        END;
        IF short OPERATOR(pg_catalog.~) E'^@shapes@$' THEN
            RETURN onecid.ref(short);
        END IF;
        RETURN onecid.not_recognised(input);
    END IF;
    -- N: and a GUID or 32 hex digits.
    IF pg_catalog.btrim(pg_catalog.substring(bytes, 1, size OPERATOR(pg_catalog.-) 37),
                        pg_catalog.convert_to('0123456789', 'SQL_ASCII')) OPERATOR(pg_catalog.=) ''::pg_catalog.bytea
        AND tail OPERATOR(pg_catalog.~) '^:[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$'
        THEN
        RETURN onecid.ref('0' OPERATOR(pg_catalog.||) tail);
    END IF;
    IF pg_catalog.btrim(pg_catalog.substring(bytes, 1, size OPERATOR(pg_catalog.-) 33),
                        pg_catalog.convert_to('0123456789', 'SQL_ASCII')) OPERATOR(pg_catalog.=) ''::pg_catalog.bytea
        AND tail OPERATOR(pg_catalog.~) '^....:[0-9A-Fa-f]{32}$' THEN
        RETURN onecid.ref('0' OPERATOR(pg_catalog.||) pg_catalog.substr(tail, 5));
    END IF;
    -- e1cib/...?ref=, or e1c://...#e1cib/...?ref= with its first #.
    IF tail OPERATOR(pg_catalog.~) '^[?][Rr][Ee][Ff]=[0-9A-Fa-f]{32}$'
        AND (pg_catalog.encode(pg_catalog.substring(bytes, 1, 6), 'escape')
                OPERATOR(pg_catalog.~) '^[Ee]1[Cc][Ii][Bb]/$'
            OR pg_catalog.encode(pg_catalog.substring(bytes, 1, 6), 'escape')
                OPERATOR(pg_catalog.~) '^[Ee]1[Cc]://$'
            AND hash OPERATOR(pg_catalog.>) 0 AND hash OPERATOR(pg_catalog.<=) (size OPERATOR(pg_catalog.-) 43)
            AND pg_catalog.encode(pg_catalog.substring(bytes, hash OPERATOR(pg_catalog.+) 1, 6), 'escape')
                OPERATOR(pg_catalog.~) '^[Ee]1[Cc][Ii][Bb]/$') THEN
        RETURN pg_catalog.decode(pg_catalog.substr(tail, 6), 'hex');
    END IF;
    RETURN onecid.not_recognised(input);
END
$$
$create$, '@blank_hex@', blank_hex), '@shapes@', shapes);

-- Every shape of the command-line tool, blanks around it ignored: a GUID, {GUID},
-- urn:uuid:GUID, guid'GUID', N:GUID, 32 hex digits, 0x..., \x..., \\x..., N:... and
-- e1cib/...?ref= links, the prefixes in any letter case. Whatever the shape, the identifier ends
-- the input but for blanks and a closing brace or quote; a GUID has a dash 27 characters before
-- its end. (A regular expression without capturing groups runs about ten times as fast as one
-- that picks the digits out.) A regular expression takes four bytes a character of its subject,
-- and rtrim in a multibyte encoding twelve, of the server's 1 GB at most: an input of over 4096
-- bytes goes to onecid.ref_of_long_text, which reads it as bytes.
EXECUTE pg_catalog.replace(pg_catalog.replace(pg_catalog.replace($create$
CREATE OR REPLACE FUNCTION onecid.ref(input pg_catalog.text) RETURNS pg_catalog.bytea
    LANGUAGE SQL IMMUTABLE PARALLEL SAFE AS $$
SELECT CASE
    WHEN pg_catalog.octet_length(input) OPERATOR(pg_catalog.>) 4096
    THEN onecid.ref_of_long_text(input)
    WHEN input OPERATOR(pg_catalog.!~) E'^@blank@*@shapes@@blank@*$'
    THEN onecid.not_recognised(input)
    WHEN pg_catalog.substr(pg_catalog.rtrim(input, E' \t@blank_set@}'''),
            pg_catalog.length(pg_catalog.rtrim(input, E' \t@blank_set@}''')) OPERATOR(pg_catalog.-) 27, 1)
        OPERATOR(pg_catalog.=) '-'
    THEN onecid.ref(pg_catalog.right(pg_catalog.rtrim(input, E' \t@blank_set@}'''), 36)::pg_catalog.uuid)
    ELSE pg_catalog.decode(pg_catalog.right(pg_catalog.rtrim(input, E' \t@blank_set@}'), 32), 'hex') END
$$
$create$, '@blank@', blank_pattern), '@blank_set@', blank_set), '@shapes@', shapes);

-- Character positions, as the window converts: GUID 1-8, 10-13, 15-18, 20-23, 25-36 are
-- internal 25-32, 21-24, 17-20, 1-4, 5-16.
CREATE OR REPLACE FUNCTION onecid.guid_to_internal(guid pg_catalog.text) RETURNS pg_catalog.text
    LANGUAGE SQL IMMUTABLE STRICT PARALLEL SAFE AS $$
SELECT pg_catalog.substr(guid, 20, 4) OPERATOR(pg_catalog.||) pg_catalog.substr(guid, 25, 12)
    OPERATOR(pg_catalog.||) pg_catalog.substr(guid, 15, 4)
    OPERATOR(pg_catalog.||) pg_catalog.substr(guid, 10, 4)
    OPERATOR(pg_catalog.||) pg_catalog.substr(guid, 1, 8)
$$;

CREATE OR REPLACE FUNCTION onecid.internal_to_guid(internal pg_catalog.text) RETURNS pg_catalog.text
    LANGUAGE SQL IMMUTABLE STRICT PARALLEL SAFE AS $$
SELECT pg_catalog.substr(internal, 25, 8) OPERATOR(pg_catalog.||) '-'
    OPERATOR(pg_catalog.||) pg_catalog.substr(internal, 21, 4) OPERATOR(pg_catalog.||) '-'
    OPERATOR(pg_catalog.||) pg_catalog.substr(internal, 17, 4) OPERATOR(pg_catalog.||) '-'
    OPERATOR(pg_catalog.||) pg_catalog.substr(internal, 1, 4) OPERATOR(pg_catalog.||) '-'
    OPERATOR(pg_catalog.||) pg_catalog.substr(internal, 5, 12)
$$;

END
$script$;
