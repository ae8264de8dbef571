// Boots each PC-98 floppy image of dist/ (its boot sector's message), then
// mounts each as drive A: in the PC-98 emulator, runs NUBO from A: on the
// disk's own NUBO.DAT on a fixed date, with and without GRPH, and compares
// the NUBO.BAT it wrote there with the expected text and, byte for byte,
// with the one the Linux nubo wrote from the same data on the same date.
//
// usage: node floppy.js DATE NATIVE.BAT NATIVE-GRPH.BAT IMAGE...
"use strict";
const fs = require("fs");
const path = require("path");
const { runAll } = require(path.join(__dirname, "../pc98/jobs"));

const [date, nativePlain, nativeGrph, ...images] = process.argv.slice(2);
const altKey = 346; // the emulator's Alt key is the PC-98's GRPH

// What the example data gives on that date (-MD0101), and with GRPH (-A).
const runs = [
  { grph: false, native: fs.readFileSync(nativePlain), text: "ECHO OFF\r\n\r\nECHO あけましておめでとうございます。今日はバックアップを休みます。\r\n" },
  { grph: true, native: fs.readFileSync(nativeGrph), text: "ECHO OFF\r\n\r\nECHO 保守モード: ドライブ A を検査します\r\n" },
];

const cases = [];
for (const image of images)
  for (const run of runs) {
    const name = path.basename(image);
    cases.push({
      label: `${name}${run.grph ? " with GRPH" : ""}`,
      run,
      job: {
        files: { [name]: fs.readFileSync(image) },
        commands: [`IMGMOUNT A ${name} -t floppy`, "A:", "NUBO -E>C:\\OUT.TXT", "COPY NUBO.BAT C:\\NUBO.BAT", "C:"],
        date: `${date}T12:00:00`,
        holdKey: run.grph ? altKey : 0,
        readBack: ["NUBO.BAT", "OUT.TXT"],
      },
    });
  }

// Booted from drive A:, each image shows the boot sector's message (the pc98
// tests read it cell for cell): the same screen for all three, not a blank one.
const boots = images.map((image) => ({
  label: `${path.basename(image)} booted`,
  job: { files: { [path.basename(image)]: fs.readFileSync(image) },
    commands: [`IMGMOUNT A ${path.basename(image)} -t floppy`, "BOOT A:"], screenshot: true, timeoutMs: 6000 },
}));

(async () => {
  const booted = await runAll(boots.map((b) => b.job), 3);
  let failed = 0;
  booted.forEach((r, i) => {
    const problems = [];
    if (r.error) problems.push(String(r.error.message || r.error));
    else {
      const rgba = r.screenshot.rgba;
      let lit = 0;
      for (let p = 0; p < rgba.length; p += 4) if (rgba[p] | rgba[p + 1] | rgba[p + 2]) lit++;
      if (lit < 1000) problems.push(`a blank screen (${lit} pixels lit)`);
      if (i > 0 && !booted[0].error && Buffer.compare(rgba, booted[0].screenshot.rgba) !== 0)
        problems.push(`not the screen of ${boots[0].label}`);
    }
    console.log(`${problems.length ? "FAIL" : "PASS"}  ${boots[i].label}${r.ms ? ` (${r.ms} ms)` : ""}`);
    for (const p of problems) console.log(`    ${p}`);
    if (problems.length) failed++;
  });
  const results = await runAll(cases.map((c) => c.job), 2);
  const sjis = new TextDecoder("shift_jis", { fatal: true });
  cases.forEach((c, i) => {
    const r = results[i];
    const problems = [];
    if (r.error) problems.push(String(r.error.message || r.error));
    else {
      if (!r.finished) problems.push("the emulator run did not finish");
      const bat = r.files["NUBO.BAT"];
      const out = r.files["OUT.TXT"];
      if (bat === null) problems.push("no NUBO.BAT on A:");
      else {
        if (Buffer.compare(Buffer.from(bat), c.run.native) !== 0)
          problems.push(`NUBO.BAT differs from the Linux nubo's: ${JSON.stringify(Buffer.from(bat).toString("latin1"))}`);
        if (sjis.decode(bat) !== c.run.text) problems.push(`NUBO.BAT is not the expected text: ${JSON.stringify(sjis.decode(bat))}`);
      }
      if (out === null || !Buffer.from(out).toString("latin1").includes("NUBO Ver.1.02")) problems.push("no banner on standard output");
    }
    console.log(`${problems.length ? "FAIL" : "PASS"}  ${c.label}${r.ms ? ` (${r.ms} ms)` : ""}`);
    for (const p of problems) console.log(`    ${p}`);
    if (problems.length) failed++;
  });
  process.exit(failed === 0 ? 0 : 1);
})().catch((e) => {
  console.error(e);
  process.exit(2);
});
