// Runs an SQL file in a fresh session, writing each statement and its result (TSVWithNames, or
// the error) to RESULT, and compares that with the expected file.
//   node regress.js SQL EXPECTED RESULT
"use strict";
const fs = require("fs");
const path = require("path");
const { spawnSync } = require("child_process");
const { open, statements, errorLine } = require("./session");

const [sqlPath, expectedPath, resultPath] = process.argv.slice(2);
const session = open(path.join(path.dirname(resultPath), path.basename(resultPath, ".out") + ".session"));
let out = "";
for (const statement of statements(fs.readFileSync(sqlPath, "utf8"))) {
    out += statement + ";\n";
    try {
        out += session.query(statement, "TSVWithNames");
    } catch (error) {
        out += errorLine(error) + "\n";
        // chDB 3.4 hands what a failed query had written (its header) to the next query.
        session.query("SELECT 1", "Null");
    }
    out += "\n";
}
session.close();
fs.writeFileSync(resultPath, out);
const diff = spawnSync("diff", ["-u", expectedPath, resultPath], { encoding: "utf8" });
if (diff.status !== 0) {
    process.stdout.write(diff.stdout);
    console.error(`FAIL: ${resultPath} differs from ${expectedPath}`);
    process.exit(1);
}
console.log(`${path.basename(sqlPath)}: as expected`);
