// The release disk's boot sector (BOOT98.BIN) in the PC-98 emulator: a 2HD
// disk made as packaging/make-dist.sh makes it (mformat -B) is booted from
// drive A:. Its screen must be the message of boot_message.txt and nothing
// else, picture for picture the same as the text VRAM cells this test
// computes for it put on the screen by VLOAD.COM; it must stay there, waiting,
// and a key must restart the machine.
//
// usage: node boot_sector.js BUILD_FOLDER
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const { execFileSync } = require("child_process");
const { runAll } = require("./jobs");
const png = require("./png");
const { cellsOf } = require("./text_cells");

const build = process.argv[2];
const message = fs.readFileSync(path.join(build, "boot_message.sjis"));
const space = 32; // the emulator's key code of the space bar

// The disk, with the release disk's geometry and a file on it.
const folder = fs.mkdtempSync(path.join(os.tmpdir(), "nubo-boot-"));
const disk = path.join(folder, "BOOT.HDM");
const env = { ...process.env, MTOOLS_SKIP_CHECK: "1" };
execFileSync("mformat", ["-C", "-i", disk, "-t", "77", "-h", "2", "-s", "8", "-S", "3", "-M", "1024", "-c", "1", "-r", "6",
  "-m", "0xfe", "-N", "12345678", "-v", "NUBO102", "-B", path.join(build, "BOOT98.BIN"), "::"], { env });
execFileSync("mcopy", ["-i", disk, path.join(build, "NUBO.COM"), "::"], { env });
const image = fs.readFileSync(disk);
fs.rmSync(folder, { recursive: true, force: true });

// The screen the message should make: from row 9, column 4, one line per row;
// every other cell a blank; every attribute white (E1h).
const characters = Buffer.alloc(4000);
const attributes = Buffer.alloc(4000, 0);
for (let i = 0; i < 2000; i++) {
  characters.writeUInt16LE(0x20, i * 2);
  attributes.writeUInt16LE(0xe1, i * 2);
}
let row = 9;
let start = 0;
for (let i = 0; i <= message.length; i++) {
  if (i < message.length && message[i] !== 0x0a) continue;
  cellsOf(message.subarray(start, i)).forEach((cell, column) => characters.writeUInt16LE(cell, ((row * 80) + 4 + column) * 2));
  row++;
  start = i + 1;
}

const boot = (extra) => ({
  files: { "BOOT.HDM": image },
  commands: ["IMGMOUNT A BOOT.HDM -t floppy", "BOOT A:"],
  screenshot: true,
  timeoutMs: 6000,
  ...extra,
});
const jobs = [
  boot({}),
  { files: { "VLOAD.COM": fs.readFileSync(path.join(build, "VLOAD.COM")), "VRAM.BIN": Buffer.concat([characters, attributes]) },
    commands: ["VLOAD"], screenshot: true, timeoutMs: 6000 },
  boot({ pressKeys: space }),
];

(async () => {
  const [booted, expected, afterKey] = await runAll(jobs, 3);
  const problems = [];
  for (const r of [booted, expected, afterKey]) if (r.error) problems.push(String(r.error.message || r.error));
  if (problems.length === 0) {
    const same = (a, b) => Buffer.compare(a.screenshot.rgba, b.screenshot.rgba) === 0;
    const save = (name, r) => {
      const file = path.join(build, name);
      fs.writeFileSync(file, png.encode(r.screenshot.width, r.screenshot.height, r.screenshot.rgba));
      return file;
    };
    if (!same(booted, expected))
      problems.push(`the booted screen is not the message: see ${save("boot-screen.png", booted)} and ${save("boot-expected.png", expected)}`);
    if (same(afterKey, booted)) problems.push("a key did not restart the machine: the message is still shown");
  }
  console.log(`${problems.length ? "FAIL" : "PASS"}  the disk boots to its message, waits, and restarts after a key`);
  for (const p of problems) console.log(`    ${p}`);
  process.exit(problems.length ? 1 : 0);
})().catch((e) => {
  console.error(e);
  process.exit(2);
});
