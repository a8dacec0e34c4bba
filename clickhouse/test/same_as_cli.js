// The functions give what the onecid executable gives on the same values: 50 000 random values in
// every shape (identifiers in each form among tabs, Unicode spaces, CR LF, backslashes, quotes,
// Cyrillic, combining marks, bytes of no character, empty values) and one of 60 MB. convertIDsInText must
// equal `onecid -t` on each raw value, byte for byte; the SQL functions, on the values that are
// one line of UTF-8, equal onecid -i, -g and -o internal on that line.
//   node same_as_cli.js ONECID RESULTS_DIR   (env ONECID_SEED repeats a run)
"use strict";
const fs = require("fs");
const path = require("path");
const { spawnSync } = require("child_process");
const { open } = require("./session");

const [onecid, results] = process.argv.slice(2);
const seed = Number(process.env.ONECID_SEED || Math.floor(Math.random() * 2 ** 31));
console.log(`seed ${seed} (ONECID_SEED=${seed} repeats this run)`);
fs.mkdirSync(results, { recursive: true });

// mulberry32: small, seedable.
let state = seed >>> 0;
function random() {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
}
const pick = (list) => list[Math.floor(random() * list.length)];
function hex(n) {
    let s = "";
    for (let i = 0; i < n; ++i) s += pick("0123456789abcdefABCDEF");
    return s;
}

// Parts of values; none holds the byte 0x01, which joins the values for one onecid -t run.
function parts() {
    const i = hex(32).toLowerCase();
    const g = `${hex(8)}-${hex(4)}-${hex(4)}-${hex(4)}-${hex(12)}`;
    return [g, g.toUpperCase(), i, i.toUpperCase(), `0x${i}`, `0X${i}`, `\\x${i}`, `\\\\x${i}`,
        `{${g}}`, `urn:uuid:${g}`, `30456:${i}`, `e1cib/data/Справочник.Контрагенты?ref=${i}`,
        g.slice(0, 35), i.slice(0, 31), `${i}0`, `${g}-${g}`, "\t", "\r\n", "\n", "\r", "\\", "'",
        '"', "''", " ", "-", "--", "0", "x", "a", "F", "_", "Ж", "ЖЖ", "ё", "Справочник", "\u0301",
        "e\u0301", "\u00a0", "\u3000", "\u2009", "\u200b", "«", "»", "—", "中", "😀", "\u0663", "\u2028",
        "\0", "\x7f", "\xff", "\xd0"];
}
// An identifier in one of the shapes that onecid recognises whole, or one character off it.
function shapeValue() {
    const i = hex(32).toLowerCase();
    const g = `${hex(8)}-${hex(4)}-${hex(4)}-${hex(4)}-${hex(12)}`.toLowerCase();
    const shape = pick([g, g.toUpperCase(), i, i.toUpperCase(), `{${g}}`, `urn:uuid:${g}`,
        `0x${i.toUpperCase()}`, `\\x${i}`, `123:${g}`, `7:${i}`, `e1cib/data/Справочник.Контрагенты?ref=${i}`,
        `e1c://srv/base#e1cib/data/X?ref=${i}`, ` ${g}\t`, `\u00a0${g}\u3000`,
        `\u2000\t{${g}}\u202f `, `\u1680${i}\u205f\u200a`]);
    const chars = [...shape];
    if (random() < 0.5)
        chars[Math.floor(random() * chars.length)] = pick([..."0aF-{}:x\\#?/ gЖ\u00a0\u3000\u200b"]);
    return Buffer.from(chars.join(""), "utf8");
}
function randomValue() {
    if (random() < 0.2)
        return shapeValue();
    const count = random() < 0.05 ? 0 : 1 + Math.floor(random() * 8);
    const list = parts();
    let text = "";
    for (let k = 0; k < count; ++k) text += pick(list);
    // "\xff" and "\xd0" stand for the lone bytes, which no JS string holds.
    return Buffer.concat(text.split(/(\xff|\xd0)/).map((p) =>
        p === "\xff" || p === "\xd0" ? Buffer.from([p.charCodeAt(0)]) : Buffer.from(p, "utf8")));
}

const values = [];
for (let n = 0; n < 50000; ++n) values.push(randomValue());
// The long value: random pieces up to 60 MB, with identifiers across every 64 KiB boundary.
{
    const pieces = [];
    let size = 0;
    while (size < 60 * 1024 * 1024) {
        const piece = randomValue();
        pieces.push(piece, Buffer.from(" "));
        size += piece.length + 1;
    }
    values.splice(Math.floor(random() * values.length), 0, Buffer.concat(pieces));
}

// onecid -t on each value: one run over the values joined by 0x01, a non-word byte that makes a
// boundary exactly as the start and the end of a value do; checked on a few values run one by one.
function cli(args, input) {
    const run = spawnSync(onecid, args, { input, maxBuffer: 1 << 30 });
    if (run.status !== 0 && !(run.status === 1 && !args.includes("-t")))
        throw new Error(`onecid ${args.join(" ")} ended with ${run.status}: ${run.stderr}`);
    return run.stdout;
}
const sep = Buffer.from([1]);
function splitOn(buffer, byte) {
    const out = [];
    let from = 0;
    for (let at; (at = buffer.indexOf(byte, from)) !== -1; from = at + 1) out.push(buffer.subarray(from, at));
    out.push(buffer.subarray(from));
    return out;
}
const joined = [];
values.forEach((v, n) => joined.push(n ? sep : Buffer.alloc(0), v));
const expected = splitOn(cli(["-t"], Buffer.concat(joined)), 1);
if (expected.length !== values.length) throw new Error("onecid -t lost the separators");
const longest = values.reduce((best, v, n) => (v.length > values[best].length ? n : best), 0);
for (const n of [...Array(300).keys(), longest])
    if (!cli(["-t"], values[n]).equals(expected[n]))
        throw new Error(`value ${n}: onecid -t alone differs from onecid -t joined`);

// The values into the engine as RowBinary (row number, then the string), back the same way.
function lengthPrefix(n) {
    const bytes = [];
    do {
        bytes.push((n & 0x7f) | (n >= 0x80 ? 0x80 : 0));
        n = Math.floor(n / 128);
    } while (n > 0);
    return Buffer.from(bytes);
}
const rows = [];
values.forEach((v, n) => {
    const number = Buffer.alloc(4);
    number.writeUInt32LE(n);
    rows.push(number, lengthPrefix(v.length), v);
});
const inputFile = path.join(results, "values.rowbinary");
fs.writeFileSync(inputFile, Buffer.concat(rows));
function readStrings(buffer) {
    const out = [];
    for (let at = 0; at < buffer.length;) {
        let length = 0;
        for (let shift = 1; ; shift *= 128) {
            const byte = buffer[at++];
            length += (byte & 0x7f) * shift;
            if (byte < 0x80) break;
        }
        out.push(buffer.subarray(at, at + length));
        at += length;
    }
    return out;
}

const show = (b) => JSON.stringify(b.toString("latin1").slice(0, 120));
function compare(what, got, want, inputs) {
    if (got.length !== want.length) throw new Error(`${what}: ${got.length} values, not ${want.length}`);
    const differ = [];
    got.forEach((g, n) => { if (!g.equals(want[n])) differ.push(n); });
    for (const n of differ.slice(0, 5))
        console.error(`${what}: value ${n}\n  input  ${show(inputs[n])}\n  engine ${show(got[n])}\n  onecid ${show(want[n])}`);
    if (differ.length) throw new Error(`${what}: ${differ.length} of ${got.length} values differ from onecid`);
    console.log(`${what}: ${got.length} values, the same as onecid gives`);
}

(async () => {
    const session = open(path.join(results, "session"));
    session.query("CREATE TABLE v (n UInt32, s String) ENGINE = Memory");
    session.query(`INSERT INTO v SELECT * FROM file('${inputFile}', 'RowBinary', 'n UInt32, s String')`);
    const query = async (sql) =>
        readStrings(Buffer.from((await session.queryAsync(sql, { format: "RowBinary" })).bytes()));
    compare("convertIDsInText", await query("SELECT convertIDsInText(s) FROM v ORDER BY n"), expected, values);

    // One-line values: no line end, short of the line length onecid reports as too long, and
    // UTF-8 (ClickHouse's character functions read a malformed sequence otherwise).
    const lines = values.filter((v) => !v.includes(10) && !v.includes(13) && v.length < 4096
        && Buffer.from(v.toString("utf8"), "utf8").equals(v));
    const lineSql = "FROM v WHERE NOT match(s, '[\\r\\n]') AND length(s) < 4096 AND isValidUTF8(s) ORDER BY n";
    const cliLines = (args) => {
        const out = cli(args, Buffer.concat(lines.flatMap((v) => [v, Buffer.from("\n")])));
        return splitOn(out, 10).slice(0, -1);
    };
    compare("GUIDToInternalID", await query(`SELECT GUIDToInternalID(s) ${lineSql}`), cliLines(["-i"]), lines);
    compare("internalIDToGUID", await query(`SELECT internalIDToGUID(s) ${lineSql}`), cliLines(["-g"]), lines);
    const recognised = (await query(`SELECT toString(countIf(isIDRRefText(s))) ${lineSql.replace(" ORDER BY n", "")}`))[0];
    if (Number(recognised) < 1000) throw new Error(`only ${recognised} values are identifiers`);
    console.log(`${recognised} values are identifiers`);
    compare("toIDRRefOrNull", await query(`SELECT ifNull(lower(hex(toIDRRefOrNull(s))), s) ${lineSql}`),
        cliLines(["-o", "internal", "--lower"]), lines);
    session.close();
})().catch((error) => {
    console.error(`FAIL: ${error.message}`);
    process.exit(1);
});
