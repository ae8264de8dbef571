// Plays the shared end-to-end case table (tests/cases/cases.json) against
// NUBO.COM in the PC-98 emulator: the data files handed in, the date through
// the emulator's clock, GRPH held as a key, standard output redirected to a
// file, REC.COM as the command interpreter (COMSPEC), and every file handed
// back and compared byte for byte.
//
// usage: node cases.js BUILD_FOLDER CASES.json [NAME-PART]
"use strict";
const fs = require("fs");
const path = require("path");
const { runAll } = require("./jobs");
const { expand, textsOf } = require("./case_texts");

const [buildFolder, tablePath, only] = process.argv.slice(2);

// Strings of the table are bytes: each character U+0000..U+00FF one byte.
function bytesOf(text) {
  for (const c of text) if (c.codePointAt(0) > 0xff) throw new Error(`case table: a character above U+00FF in ${JSON.stringify(text)}`);
  return Buffer.from(text, "latin1");
}

function loadTable(file) {
  const table = JSON.parse(fs.readFileSync(file, "utf8"));
  const texts = textsOf(table);
  // A byte string: a string, or a list of strings and {repeat, count}.
  const byteString = (value) => {
    if (typeof value === "string") return bytesOf(expand(value, texts));
    return Buffer.concat(value.map((piece) => (typeof piece === "string" ? byteString(piece) : Buffer.concat(Array(piece.count).fill(byteString(piece.repeat))))));
  };
  const optional = (c, key) => (c[key] === undefined || c[key] === null ? null : byteString(c[key]));
  return table.cases.map((c) => ({
    name: c.name,
    date: c.date || "2026-12-21",
    grph: !!c.grph,
    args: (c.args || []).map((a) => bytesOf(a).toString("latin1")),
    data: optional(c, "dat"),
    batchBefore: optional(c, "batBefore"),
    batchReadOnly: !!c.batReadOnly,
    batch: optional(c, "bat"),
    dataAfter: optional(c, "datAfter"),
    output: byteString(c.stdout),
    commands: (c.commands || []).map((k) => ({ text: byteString(k.text), batch: optional(k, "bat") })),
    exitCode: c.exit === undefined ? 0 : c.exit,
  }));
}

const altKey = 346; // the emulator's Alt key is the PC-98's GRPH

function jobFor(c) {
  const com = (name) => fs.readFileSync(path.join(buildFolder, name));
  const files = { "NUBO.COM": com("NUBO.COM"), "REC.COM": com("REC.COM"), "RO.COM": com("RO.COM") };
  if (c.data) files["NUBO.DAT"] = c.data;
  if (c.batchBefore) files["NUBO.BAT"] = c.batchBefore;
  const commands = ["SET COMSPEC=C:\\REC.COM"];
  if (c.batchReadOnly) commands.push("RO.COM NUBO.BAT");
  // No blank before ">": it would stay in the command tail.
  commands.push(`NUBO.COM${c.args.length ? " " + c.args.join(" ") : ""}>OUT.TXT`);
  commands.push(`IF ERRORLEVEL ${c.exitCode + 1} ECHO above ${c.exitCode}>RC.TXT`);
  if (c.exitCode > 0) commands.push(`IF NOT ERRORLEVEL ${c.exitCode} ECHO below ${c.exitCode}>RC.TXT`);
  const readBack = ["OUT.TXT", "NUBO.BAT", "NUBO.DAT", "RC.TXT"];
  for (let i = 0; i <= c.commands.length; i++) readBack.push(`CMD${i}.TXT`, `CMD${i}.BAT`);
  return { files, commands, date: `${c.date}T12:00:00`, holdKey: c.grph ? altKey : 0, readBack };
}

function show(bytes) {
  if (bytes === null) return "(absent)";
  const text = JSON.stringify(Buffer.from(bytes).toString("latin1"));
  return text.length > 300 ? `${text.slice(0, 150)} ... ${text.slice(-150)} (${bytes.length} bytes)` : text;
}

function same(actual, expected) {
  if (actual === null || expected === null) return actual === expected;
  return Buffer.compare(Buffer.from(actual), Buffer.from(expected)) === 0;
}

function check(c, result) {
  const problems = [];
  if (result.error) return [String(result.error.message || result.error)];
  if (!result.finished) problems.push("the emulator run did not finish");
  const expect = (what, actual, expected) => {
    if (!same(actual, expected)) problems.push(`${what}:\n      got      ${show(actual)}\n      expected ${show(expected)}`);
  };
  // The shell opens RC.TXT for every IF line; only the one that holds makes it non-empty.
  const rc = result.files["RC.TXT"];
  if (rc !== null && rc.length > 0) problems.push(`exit code: ${Buffer.from(rc).toString("latin1").trim()}`);
  expect("standard output", result.files["OUT.TXT"], c.output);
  expect("NUBO.BAT", result.files["NUBO.BAT"], c.batch);
  if (c.dataAfter !== null) expect("NUBO.DAT", result.files["NUBO.DAT"], c.dataAfter);
  c.commands.forEach((k, i) => {
    expect(`command ${i} text`, result.files[`CMD${i}.TXT`], k.text);
    expect(`NUBO.BAT while command ${i} ran`, result.files[`CMD${i}.BAT`], k.batch);
  });
  if (result.files[`CMD${c.commands.length}.TXT`] !== null) problems.push("more commands ran than expected");
  return problems;
}

(async () => {
  const cases = loadTable(tablePath).filter((c) => !only || c.name.includes(only));
  const started = Date.now();
  const results = await runAll(cases.map(jobFor));
  let passed = 0;
  let failed = 0;
  cases.forEach((c, i) => {
    const problems = check(c, results[i]);
    const ms = results[i].ms ? ` (${results[i].ms} ms)` : "";
    if (problems.length === 0) {
      passed++;
      console.log(`PASS  ${c.name}${ms}`);
    } else {
      failed++;
      console.log(`FAIL  ${c.name}${ms}`);
      for (const p of problems) console.log(`    ${p}`);
    }
  });
  console.log(`\nPC-98 case table, ${((Date.now() - started) / 1000).toFixed(1)} s:`);
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed === 0 && passed > 0 ? 0 : 1);
})().catch((e) => {
  console.error(e);
  process.exit(2);
});
