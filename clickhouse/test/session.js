// A chDB session with onecid's functions, for the tests and the benchmark: a fresh data folder,
// the config that setup.sh wrote (the executable function), and onecid.sql run in it.
"use strict";
const fs = require("fs");
const path = require("path");

const engineDir = process.env.ONECID_CHDB_DIR;
if (!engineDir)
    throw new Error("ONECID_CHDB_DIR is not set: the folder where setup.sh installed chDB");
const chdb = require(path.join(engineDir, "node_modules", "chdb"));
const sqlFile = path.join(__dirname, "..", "onecid.sql");

// The statements of an SQL file, without its comment lines.
function statements(text) {
    return text.split(/;[ \t]*\n/).map((s) => s.replace(/^--.*\n/gm, "").trim()).filter((s) => s);
}

// Opens a session in folder (emptied first). The engine reads a config.xml in the working
// directory unless one is named, so one is always named.
function open(folder) {
    fs.rmSync(folder, { recursive: true, force: true });
    fs.mkdirSync(folder, { recursive: true });
    const session = new chdb.Session(path.join(folder, "data"), {
        connectionArgs: [`--config-file=${path.join(engineDir, "config.xml")}`],
    });
    for (const statement of statements(fs.readFileSync(sqlFile, "utf8")))
        session.query(statement);
    return session;
}

// An engine error as a line: the error's name and the message up to where the engine starts
// describing its own call stack.
function errorLine(error) {
    const message = String(error.message);
    const name = (message.match(/\(([A-Z_]+)\)\s*$/) || [])[1] || "ERROR";
    const text = (message.match(/DB::Exception: ([\s\S]*?)(?:: while executing|: In scope|\. \([A-Z_]+\)\s*$|$)/)
        || [, message])[1];
    return `ERROR ${name}: ${text.split("\n")[0].replace(/, Stack trace \(.*$/, "")}`;
}

module.exports = { chdb, open, statements, errorLine };
