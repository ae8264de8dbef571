// Plays every AUTOEXEC.BAT example of the documents in the PC-98 emulator, as
// a user would put it at the end of AUTOEXEC.BAT: NUBO.COM and a NUBO.DAT in
// A:\NUBO, the example's lines as the file, and the day's batch must run once.
// The command interpreter looks for NUBO.COM before NUBO.BAT, so an example
// that names the batch file without its extension starts NUBO a second time.
//
// An example is an indented block whose first line is a drive ("A:") and that
// changes to \NUBO.
//
// usage: node autoexec.js BUILD_FOLDER DOCUMENT...
"use strict";
const fs = require("fs");
const path = require("path");
const { runAll } = require("./jobs");

const [build, ...documents] = process.argv.slice(2);
const nubo = fs.readFileSync(path.join(build, "NUBO.COM"));
// The day's batch leaves its mark: one line per run of NUBO.BAT.
const data = Buffer.from("title\r\n-E\r\nECHO RAN>>RAN.TXT\r\n\x1a\r\n", "latin1");

function examples(file) {
  const found = [];
  const lines = fs.readFileSync(file, "utf8").split(/\r?\n/);
  for (let i = 0; i < lines.length; i++) {
    const indent = /^( {4,})\S/.exec(lines[i]);
    if (!indent || !/^[A-Z]:$/i.test(lines[i].trim())) continue;
    const block = [];
    let j = i;
    while (j < lines.length && lines[j].startsWith(indent[1]) && lines[j].trim() !== "") block.push(lines[j++].trim());
    if (block.some((line) => /^CD \\NUBO$/i.test(line))) found.push({ where: `${path.basename(file)}:${i + 1}`, block });
    i = j;
  }
  return found;
}

const cases = [];
for (const document of documents) {
  const found = examples(document);
  if (found.length === 0) {
    console.log(`FAIL  ${document}: no AUTOEXEC.BAT example found`);
    process.exitCode = 1;
  }
  cases.push(...found);
}
// The lines for MS-DOS before 3.3 (no CALL) are among them.
if (!cases.some((c) => !c.block.some((line) => /^CALL /i.test(line)))) {
  console.log("FAIL  no example for MS-DOS before 3.3 (without CALL) found");
  process.exitCode = 1;
}

(async () => {
  const results = await runAll(
    cases.map((c) => ({
      files: { "NUBO.COM": nubo, "NUBO.DAT": data, "AUTOEXEC.BAT": Buffer.from(c.block.join("\r\n") + "\r\n", "latin1") },
      // Drive A: is the same folder as C:; AUTOEXEC.BAT is called so that the run comes back to its end.
      commands: ["MOUNT A .", "MD A:\\NUBO", "COPY C:\\NUBO.COM A:\\NUBO", "COPY C:\\NUBO.DAT A:\\NUBO", "CALL C:\\AUTOEXEC.BAT", "C:"],
      date: "2027-01-04T12:00:00",
      readBack: ["NUBO/RAN.TXT", "NUBO/NUBO.BAT"],
    })),
    2,
  );
  cases.forEach((c, i) => {
    const r = results[i];
    const problems = [];
    if (r.error) problems.push(String(r.error.message || r.error));
    else {
      if (!r.finished) problems.push("the emulator run did not finish");
      const ran = r.files["NUBO/RAN.TXT"];
      if (ran === null) problems.push(`the day's batch did not run; NUBO.BAT: ${JSON.stringify(String(r.files["NUBO/NUBO.BAT"]))}`);
      else if (Buffer.from(ran).toString("latin1") !== "RAN\r\n")
        problems.push(`the day's batch ran otherwise than once: ${JSON.stringify(Buffer.from(ran).toString("latin1"))}`);
    }
    console.log(`${problems.length ? "FAIL" : "PASS"}  ${c.where}: ${c.block.join(" / ")}`);
    for (const p of problems) console.log(`    ${p}`);
    if (problems.length) process.exitCode = 1;
  });
})().catch((e) => {
  console.error(e);
  process.exit(2);
});
