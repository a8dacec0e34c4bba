-- In parallel plans and through an index, the results are those of a serial scan.
\set SHOW_CONTEXT never
CREATE TABLE catalog (_idrref bytea PRIMARY KEY, _description text NOT NULL);
INSERT INTO catalog
SELECT onecid.ref(gen_random_uuid()), 'item ' || n FROM generate_series(1, 200000) AS n;
INSERT INTO catalog VALUES ('\x11d9f4f79f2cc0e194cd4881a8370030', 'the sample');
ANALYZE catalog;

-- The functions run in the workers, below the Gather: each sum is made of partial sums.
SET max_parallel_workers_per_gather = 0;
SELECT count(*) FILTER (WHERE onecid.ref(onecid.guid(_idrref)::text) <> _idrref) AS serial_bad,
       sum(hashtext(onecid.guid(_idrref)::text)) AS serial_guids,
       sum(hashtext(onecid.internal_to_guid(encode(_idrref, 'hex')))) AS serial_texts
FROM catalog \gset
SET parallel_setup_cost = 0;
SET parallel_tuple_cost = 0;
SET min_parallel_table_scan_size = 0;
SET max_parallel_workers_per_gather = 4;
EXPLAIN (COSTS OFF)
SELECT count(*) FILTER (WHERE onecid.ref(onecid.guid(_idrref)::text) <> _idrref),
       sum(hashtext(onecid.guid(_idrref)::text)),
       sum(hashtext(onecid.internal_to_guid(encode(_idrref, 'hex'))))
FROM catalog;
SELECT count(*) FILTER (WHERE onecid.ref(onecid.guid(_idrref)::text) <> _idrref) AS parallel_bad,
       sum(hashtext(onecid.guid(_idrref)::text)) = :serial_guids AS same_guids,
       sum(hashtext(onecid.internal_to_guid(encode(_idrref, 'hex')))) = :serial_texts AS same_texts
FROM catalog;
SELECT :serial_bad AS serial_bad;
RESET ALL;

-- A converted literal is a constant: the primary key's index finds the row.
EXPLAIN (COSTS OFF)
SELECT _description FROM catalog WHERE _idrref = onecid.ref('a8370030-4881-94cd-11d9-f4f79f2cc0e1');
SELECT _description FROM catalog WHERE _idrref = onecid.ref('a8370030-4881-94cd-11d9-f4f79f2cc0e1');
EXPLAIN (COSTS OFF)
SELECT _description FROM catalog
WHERE _idrref = onecid.ref('e1cib/data/Справочник.Номенклатура?ref=11d9f4f79f2cc0e194cd4881a8370030');
EXPLAIN (COSTS OFF)
SELECT _description FROM catalog WHERE _idrref = onecid.ref('a8370030-4881-94cd-11d9-f4f79f2cc0e1'::uuid);
DROP TABLE catalog;
