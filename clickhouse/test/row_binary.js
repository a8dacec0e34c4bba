// onecid --in-text --row-binary through its real stdin and stdout: the framing's cases, its
// errors, and answers that come before the input ends, as ClickHouse's executable_pool waits
// for them.
//   node row_binary.js ONECID
"use strict";
const { spawn, spawnSync } = require("child_process");

const onecid = process.argv[2];
const G = "a8370030-4881-94cd-11d9-f4f79f2cc0e1";
const I = "11d9f4f79f2cc0e194cd4881a8370030";

function frame(...values) {
    return Buffer.concat(values.flatMap((v) => {
        const bytes = Buffer.isBuffer(v) ? v : Buffer.from(v, "utf8");
        const length = [];
        let n = bytes.length;
        do {
            length.push((n & 0x7f) | (n >= 0x80 ? 0x80 : 0));
            n = Math.floor(n / 128);
        } while (n > 0);
        return [Buffer.from(length), bytes];
    }));
}
const long = `${G} `.repeat(5000); // 185 000 bytes: a length of three bytes
const cases = [
    { name: "no values", input: Buffer.alloc(0), output: Buffer.alloc(0) },
    { name: "an empty value", input: frame(""), output: frame("") },
    { name: "each value on its own", input: frame(G, I, "x", `0x${I}`, ""), output: frame(I, G, "x", G, "") },
    // A value's end is a boundary: a token cannot run on into the next value.
    { name: "no token across values", input: frame(I.slice(0, 16), I.slice(16)), output: frame(I.slice(0, 16), I.slice(16)) },
    { name: "\\x at a value's start", input: frame(`\\x${I}`, `a\\x${I}`), output: frame(G, `a\\x${I}`) },
    { name: "bytes as they are", input: frame(`x\t${G}\r\n\\'"\0`, Buffer.from([0xff, 0x0a])), output: frame(`x\t${I}\r\n\\'"\0`, Buffer.from([0xff, 0x0a])) },
    { name: "lengths of several bytes", input: frame(long, "x".repeat(128)), output: frame(`${I} `.repeat(5000), "x".repeat(128)) },
    { name: "options apply", args: ["-o", "mssql"], input: frame(G), output: frame(`0x${I.toUpperCase()}`) },
    { name: "one direction", args: ["-g"], input: frame(`${G} ${I}`), output: frame(`${G} ${G}`) },
    // Errors: what was converted is written, then the report.
    { name: "input ends inside a value", input: Buffer.concat([frame(G), Buffer.from([5, 0x61])]), output: frame(I), status: 2,
      stderr: "onecid: RowBinary value 2: its length runs past the end of the input\n" },
    { name: "input ends inside a length", input: Buffer.from([0x80]), output: Buffer.alloc(0), status: 2,
      stderr: "onecid: RowBinary value 1: the input ends inside its length\n" },
    { name: "length beyond 64 bits", input: Buffer.from([0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x02]), output: Buffer.alloc(0), status: 2,
      stderr: "onecid: RowBinary value 1: its length does not fit 64 bits\n" },
    { name: "needs --in-text", all: ["--row-binary"], input: Buffer.alloc(0), output: Buffer.alloc(0), status: 2,
      stderr: "onecid: --row-binary needs --in-text\nTry 'onecid --help' for more information.\n" },
    { name: "takes no ID", all: ["-t", "--row-binary", G], input: Buffer.alloc(0), output: Buffer.alloc(0), status: 2,
      stderr: "onecid: --row-binary reads standard input and takes no ID\nTry 'onecid --help' for more information.\n" },
];

let failed = 0;
for (const c of cases) {
    const args = c.all || ["-t", "--row-binary", ...(c.args || [])];
    const run = spawnSync(onecid, args, { input: c.input, maxBuffer: 1 << 28 });
    const problems = [];
    if (run.status !== (c.status || 0)) problems.push(`status ${run.status}, not ${c.status || 0}`);
    if (!run.stdout.equals(c.output)) problems.push(`stdout ${JSON.stringify(run.stdout.toString("latin1").slice(0, 200))}`);
    if (run.stderr.toString() !== (c.stderr || "")) problems.push(`stderr ${JSON.stringify(run.stderr.toString())}`);
    if (problems.length) {
        ++failed;
        console.error(`FAIL ${c.name}: ${problems.join("; ")}`);
    }
}

// A pooled process: each value's answer comes while the input stays open, one write at a time,
// also for a value that arrives in pieces.
async function pooled() {
    const child = spawn(onecid, ["-t", "--row-binary"]);
    let got = Buffer.alloc(0);
    let waiting = null;
    child.stdout.on("data", (data) => {
        got = Buffer.concat([got, data]);
        if (waiting) waiting();
    });
    const answer = (bytes) => new Promise((resolve, reject) => {
        const timer = setTimeout(() => reject(new Error("no answer while the input is open")), 20000);
        waiting = () => {
            if (got.length >= bytes.length) {
                clearTimeout(timer);
                resolve();
            }
        };
        waiting();
    });
    const exchanges = [[frame(G)], [frame(I, "")], [frame(`{${G}}`).subarray(0, 10), frame(`{${G}}`).subarray(10)]];
    let expected = Buffer.alloc(0);
    const outputs = [frame(I), frame(G, ""), frame(`{${I}}`)];
    for (const [k, pieces] of exchanges.entries()) {
        for (const piece of pieces) {
            child.stdin.write(piece);
            await new Promise((resolve) => setTimeout(resolve, 50));
        }
        expected = Buffer.concat([expected, outputs[k]]);
        await answer(expected);
        if (!got.equals(expected)) throw new Error(`answered ${JSON.stringify(got.toString())}`);
    }
    child.stdin.end();
    const status = await new Promise((resolve) => child.on("close", resolve));
    if (status !== 0) throw new Error(`ended with ${status}`);
}
pooled().then(() => {
    if (failed) process.exit(1);
    console.log(`${cases.length} cases and the pooled exchange as expected`);
}, (error) => {
    console.error(`FAIL pooled: ${error.message}`);
    process.exit(1);
});
