// The queries of run.sh, on one table of ROWS rows: a GUID, its reference, the GUID as text, and
// a line of a technological log holding a reference and a GUID.
"use strict";
const { open } = require("../../clickhouse/test/session");

const rows = Number(process.env.ROWS || 10000000);
const runs = Number(process.env.RUNS || 5);
const threads = Number(process.env.THREADS || 4);

const session = open(process.argv[2]);
session.query(`CREATE TABLE t (g UUID, r FixedString(16), s String, fs FixedString(36), i String, line String)
    ENGINE = MergeTree ORDER BY tuple()`);
session.query(`INSERT INTO t SELECT g, UUIDToIDRRef(g), toString(g), toString(g), lower(hex(UUIDToIDRRef(g))),
    concat('45:12.345006-1,CALL,2,process=rphost,p:processName=base,Usr=Иванов,Context=Справочник.Контрагенты.Форма.ФормаЭлемента : ',
           'ref=', lower(hex(UUIDToIDRRef(generateUUIDv4(number + ${rows})))), ' guid=', toString(g), ',Memory=', toString(number))
    FROM (SELECT generateUUIDv4(number) AS g, number FROM numbers(${rows}))`);

// Each expression is hashed and summed, so that it is computed for every row and the output is
// one number; the scan and the hash alone are the first line.
const queries = [
    ["scan and hash of the text column", "cityHash64(s)"],
    ["UUID -> reference: UUIDToIDRRef", "cityHash64(UUIDToIDRRef(g))"],
    ["UUID -> reference: hand-written substring of UUIDToNum", "cityHash64(concat(substring(UUIDToNum(g), 9, 8), substring(UUIDToNum(g), 7, 2), substring(UUIDToNum(g), 5, 2), substring(UUIDToNum(g), 1, 4)))"],
    ["GUID text -> reference: UUIDToIDRRef", "cityHash64(UUIDToIDRRef(s))"],
    ["reference -> UUID: IDRRefToUUID", "cityHash64(IDRRefToUUID(r))"],
    ["reference -> UUID: IDRRefToUUIDOrNull", "cityHash64(IDRRefToUUIDOrNull(r))"],
    ["GUID text -> reference: toIDRRef", "cityHash64(toIDRRef(s))"],
    ["GUID text -> reference: toIDRRefOrNull", "cityHash64(toIDRRefOrNull(s))"],
    ["internal text -> reference: toIDRRef", "cityHash64(toIDRRef(i))"],
    ["GUID text -> internal: GUIDToInternalID", "cityHash64(GUIDToInternalID(s))"],
    ["FixedString(36) GUID -> internal: GUIDToInternalID", "cityHash64(GUIDToInternalID(fs))"],
    ["GUID text -> internal: hand-written substring", "cityHash64(concat(substring(s, 20, 4), substring(s, 25, 12), substring(s, 15, 4), substring(s, 10, 4), substring(s, 1, 8)))"],
    ["internal -> GUID text: internalIDToGUID", "cityHash64(internalIDToGUID(i))"],
    ["scan and hash of the log line", "cityHash64(line)"],
    ["in text: convertIDsInText (both ways)", "cityHash64(convertIDsInText(line))"],
    ["in text: replaceRegexpAll \\b (GUID -> internal only)", "cityHash64(replaceRegexpAll(line, '\\\\b([0-9a-fA-F]{8})-([0-9a-fA-F]{4})-([0-9a-fA-F]{4})-([0-9a-fA-F]{4})-([0-9a-fA-F]{12})\\\\b', '\\\\4\\\\5\\\\3\\\\2\\\\1'))"],
];

const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];
console.log(`${rows} rows, ${runs} runs each, max_threads=${threads}; median seconds, ns per row`);
(async () => {
    for (const [name, expression] of queries) {
        const times = [];
        try {
            for (let k = 0; k < runs; ++k) {
                const start = process.hrtime.bigint();
                await session.queryAsync(`SELECT sum(${expression}) FROM t SETTINGS max_threads = ${threads}`, { format: "TSV" });
                times.push(Number(process.hrtime.bigint() - start) / 1e9);
            }
        } catch (error) {
            // A function that this version of onecid.sql does not have for the type.
            console.log(`${name.padEnd(56)} fails: ${String(error.message).split("\n")[0].slice(0, 80)}`);
            continue;
        }
        const m = median(times);
        console.log(`${name.padEnd(56)} ${m.toFixed(3).padStart(7)} s ${(m * 1e9 / rows).toFixed(1).padStart(7)} ns`);
    }
    session.close();
})();
