-- Round trips over 100 000 random GUIDs and references: every way there and back agrees.
\set SHOW_CONTEXT never
CREATE TEMP TABLE ids AS
SELECT gen_random_uuid() AS g, uuid_send(gen_random_uuid()) AS r FROM generate_series(1, 100000);
SELECT count(*) AS ids,
       count(*) FILTER (WHERE onecid.guid(onecid.ref(g)) <> g) AS guid_ref,
       count(*) FILTER (WHERE onecid.ref(onecid.guid(r)) <> r) AS ref_guid,
       count(*) FILTER (WHERE onecid.ref(g::text) <> onecid.ref(g)) AS ref_text,
       count(*) FILTER (WHERE onecid.ref(upper(g::text)) <> onecid.ref(g)) AS ref_upper,
       count(*) FILTER (WHERE onecid.ref(encode(onecid.ref(g), 'hex')) <> onecid.ref(g)) AS ref_hex,
       count(*) FILTER (WHERE onecid.guid_to_internal(g::text) <> encode(onecid.ref(g), 'hex')) AS to_internal,
       count(*) FILTER (WHERE onecid.internal_to_guid(encode(r, 'hex'))::uuid <> onecid.guid(r)) AS to_guid,
       count(DISTINCT onecid.ref(g)) AS distinct_refs
FROM ids;
