// Screen checks of NUBO.COM in the PC-98 emulator: the text VRAM is dumped
// by VDUMP.COM after the run (or while a "-S" command runs) and read here;
// the screen picture is taken while NUBO waits for a key.
//
// usage: node screen.js BUILD_FOLDER
"use strict";
const fs = require("fs");
const path = require("path");
const { runAll } = require("./jobs");
const png = require("./png");
const texts = require("./case_texts").readTexts();
const { cellsOf } = require("./text_cells");

const buildFolder = process.argv[2];
const com = (name) => fs.readFileSync(path.join(buildFolder, name));
const sjis = (latin1) => Buffer.from(latin1, "latin1");

// The case table's lines, without their CR LF.
const line = (name) => texts[name].replace(/\r\n$/, "");
const banner = line("BANNER");
// 該当するデータがありません。
const noData = sjis(line("NODATA"));
// パス名が不適切です(ERR=75)
const error75 = sjis(texts.E75);
// 何かキーを押してください
const pressKey = sjis("\x89\xbd\x82\xa9\x83L\x81[\x82\xf0\x89\x9f\x82\xb5\x82\xc4\x82\xad\x82\xbe\x82\xb3\x82\xa2");

// A VRAM.BIN from VDUMP.COM.
function screenOf(dump) {
  const word = (plane, row, column) => {
    const at = plane + ((row - 1) * 80 + (column - 1)) * 2;
    return dump[at] | (dump[at + 1] << 8);
  };
  return {
    cell: (row, column) => word(0, row, column),
    attribute: (row, column) => word(4096, row, column) & 0xff,
    cursor: { row: dump[8192] + 1, column: dump[8192 + 12] + 1 },
    twentyLines: (dump[8208] & 1) !== 0,
    // A row as text: single-byte cells as they are, a double-byte one as "#".
    text(row) {
      let s = "";
      for (let c = 1; c <= 80; c++) {
        const w = word(0, row, c);
        if (w < 0x100) s += String.fromCharCode(w);
        else if ((w & 0x80) === 0) s += "#";
      }
      return s;
    },
  };
}

// Pixels of the blue that PAINT.COM fills the graphics screen with.
function bluePixels(shot) {
  let n = 0;
  for (let p = 0; p < shot.rgba.length; p += 4) if (shot.rgba[p + 2] > 150 && shot.rgba[p] < 80 && shot.rgba[p + 1] < 80) n++;
  return n;
}

const checks = [];
let failed = 0;
function expect(name, ok, detail) {
  checks.push(name);
  if (ok) {
    console.log(`PASS  ${name}`);
  } else {
    failed++;
    console.log(`FAIL  ${name}${detail ? "\n    " + detail : ""}`);
  }
}

function cellsAt(screen, row, column, cells) {
  return cells.every((c, i) => screen.cell(row, column + i) === c);
}

function showRows(screen, from, to) {
  const rows = [];
  for (let r = from; r <= to; r++) rows.push(`${String(r).padStart(2)}|${screen.text(r)}|`);
  return rows.join("\n    ");
}

const dataWithoutSection = sjis("title\r\n-D3\r\nECHO Wednesday\r\n\x1a\r\n");

const jobs = {
  // The banner at the cursor (row 10, column 43): 38 characters fill the row
  // to column 80, and the message follows on the very next row.
  banner: {
    files: { "NUBO.COM": com("NUBO.COM"), "SAY.COM": com("SAY.COM"), "VDUMP.COM": com("VDUMP.COM"), "NUBO.DAT": dataWithoutSection },
    commands: ["@ECHO OFF", "VDUMP.COM BEFORE.BIN", "SAY.COM \\e[10;43H", "NUBO.COM", "VDUMP.COM"],
    date: "2026-12-21T12:00:00",
    readBack: ["BEFORE.BIN", "VRAM.BIN", "NUBO.BAT"],
  },
  // The line output on double-byte text from column 60, through WRAP.COM.
  wrap: {
    files: { "WRAP.COM": com("WRAP.COM"), "SAY.COM": com("SAY.COM"), "VDUMP.COM": com("VDUMP.COM") },
    commands: ["@ECHO OFF", "SAY.COM \\e[10;80H*\\e[10;60H", "WRAP.COM", "VDUMP.COM"],
    readBack: ["VRAM.BIN"],
  },
  // 20 lines, the cursor on the last row of the text area: every line break
  // scrolls rows 2 to 19 only; row 20 is the function-key line's.
  twentyLines: {
    files: {
      "NUBO.COM": com("NUBO.COM"),
      "SAY.COM": com("SAY.COM"),
      "L20.COM": com("L20.COM"),
      "VDUMP.COM": com("VDUMP.COM"),
      "NUBO.DAT": dataWithoutSection,
    },
    commands: ["@ECHO OFF", "L20.COM", "SAY.COM \\e[19;1H", "VDUMP.COM BEFORE.BIN", "NUBO.COM", "VDUMP.COM"],
    date: "2026-12-21T12:00:00",
    readBack: ["BEFORE.BIN", "VRAM.BIN"],
  },
  // "-S" lines through the emulator's own COMMAND.COM (COMSPEC as it stands);
  // the second command dumps the screen while NUBO has lent it.
  command: {
    files: {
      "NUBO.COM": com("NUBO.COM"),
      "VDUMP.COM": com("VDUMP.COM"),
      "NUBO.DAT": sjis("title\r\n-E\r\n-S ECHO hello>HELLO.TXT\r\n-S VDUMP.COM LENT.BIN\r\nECHO after\r\n\x1a\r\n"),
    },
    commands: ["NUBO.COM", "VDUMP.COM"],
    date: "2026-12-21T12:00:00",
    readBack: ["HELLO.TXT", "LENT.BIN", "VRAM.BIN", "NUBO.BAT"],
  },
  // PAINT.COM alone: the graphics screen blue, for the checks below.
  paint: { files: { "PAINT.COM": com("PAINT.COM") }, commands: ["PAINT.COM"], readBack: [], screenshot: true },
  // A read-only NUBO.BAT: error 75 reported on the console, then the wait
  // for a key, answered by key presses; the screen is taken during the wait
  // and at the end, the graphics screen painted blue before the run.
  readOnly: {
    files: {
      "NUBO.COM": com("NUBO.COM"),
      "RO.COM": com("RO.COM"),
      "SAY.COM": com("SAY.COM"),
      "PAINT.COM": com("PAINT.COM"),
      "VDUMP.COM": com("VDUMP.COM"),
      "NUBO.DAT": sjis("title\r\n-E\r\nECHO x\r\n\x1a\r\n"),
      "NUBO.BAT": sjis("kept\r\n"),
    },
    commands: ["@ECHO OFF", "SAY.COM \\e[2J\\e[5;1H", "VDUMP.COM BEFORE.BIN", "PAINT.COM", "RO.COM NUBO.BAT", "NUBO.COM", "VDUMP.COM"],
    date: "2026-12-21T12:00:00",
    readBack: ["BEFORE.BIN", "VRAM.BIN", "NUBO.BAT"],
    shotOn: "module=NUBO102",
    pressKeys: 32,
    screenshot: true,
  },
};

(async () => {
  const names = Object.keys(jobs);
  const results = await runAll(names.map((n) => jobs[n]));
  const result = Object.fromEntries(names.map((n, i) => [n, results[i]]));
  for (const n of names) {
    const r = result[n];
    if (r.error || !r.finished) {
      expect(`${n}: the emulator run finished`, false, r.error ? r.error.message : "no end marker");
      result[n] = null;
    }
  }

  if (result.banner) {
    const before = screenOf(result.banner.files["BEFORE.BIN"]);
    const after = screenOf(result.banner.files["VRAM.BIN"]);
    expect(
      "banner written at the cursor (row 10, column 43), filling the row to column 80",
      cellsAt(after, 10, 43, cellsOf(sjis(banner))) && after.attribute(10, 43) === 0xe1,
      showRows(after, 9, 12),
    );
    expect("a full row wraps without an empty row: the message on row 11 from column 1", cellsAt(after, 11, 1, cellsOf(noData)), showRows(after, 9, 12));
    expect("cursor below the message at the end", after.cursor.row === 12 && after.cursor.column === 1, JSON.stringify(after.cursor));
    expect("function-key line back at the end, as before the run", after.text(25) === before.text(25) && /C1/.test(after.text(25)), `${before.text(25)}\n    ${after.text(25)}`);
    expect("no batch line without a section", result.banner.files["NUBO.BAT"] && result.banner.files["NUBO.BAT"].length === 0);
  }

  if (result.wrap) {
    const s = screenOf(result.wrap.files["VRAM.BIN"]);
    const cells = cellsOf(noData);
    // The emulator's console driver writes a double-byte character's code
    // into both cells; the right half's bit 7, as the PC-98 marks it, it leaves out.
    const leftHalves = cells.every((c, i) => i % 2 === 1 || s.cell(20, 1 + i) === c);
    expect("our double-byte cells equal the console driver's own", leftHalves, `${cells.slice(0, 4).map((c) => c.toString(16))} vs ${[1, 2, 3, 4].map((c) => s.cell(20, c).toString(16))}`);
    expect("ten double-byte characters fill columns 60 to 79", cellsAt(s, 10, 60, cells.slice(0, 20)), showRows(s, 9, 14));
    expect("column 80 keeps what the screen showed there", s.cell(10, 80) === 0x2a, showRows(s, 9, 14));
    expect("the other four characters take columns 1 to 8 of the next row", cellsAt(s, 11, 1, cells.slice(20)), showRows(s, 9, 14));
    expect("80 single-byte characters fill a row, the next line right below", s.text(12) === "a".repeat(80) && s.text(13).startsWith("end "), showRows(s, 9, 14));
  }

  if (result.twentyLines) {
    const before = screenOf(result.twentyLines.files["BEFORE.BIN"]);
    const s = screenOf(result.twentyLines.files["VRAM.BIN"]);
    expect("20-line screen", s.twentyLines && before.twentyLines);
    expect(
      "line breaks on the last text row scroll rows 2 to 19",
      cellsAt(s, 17, 1, cellsOf(sjis(banner))) && cellsAt(s, 18, 1, cellsOf(noData)) && s.text(19).trim() === "",
      showRows(s, 15, 20),
    );
    expect("the function-key line shown on row 20 at the end", /C1/.test(s.text(20)), showRows(s, 15, 20));
  }

  if (result.command) {
    const files = result.command.files;
    expect("a -S command ran through COMMAND.COM", files["HELLO.TXT"] && files["HELLO.TXT"].toString("latin1") === "hello\r\n", JSON.stringify(files["HELLO.TXT"] && files["HELLO.TXT"].toString("latin1")));
    expect("the batch lines around the commands written", files["NUBO.BAT"] && files["NUBO.BAT"].toString("latin1") === "\r\nECHO after\r\n");
    const lent = files["LENT.BIN"] && screenOf(files["LENT.BIN"]);
    expect("function-key line shown while a command runs", lent && /C1/.test(lent.text(25)), lent && lent.text(25));
    const after = screenOf(files["VRAM.BIN"]);
    expect("function-key line shown at the end", /C1/.test(after.text(25)), after.text(25));
  }

  if (result.paint) {
    expect("PAINT.COM shows a blue graphics screen (the control for the checks below)", bluePixels(result.paint.screenshot) > 100000);
  }

  if (result.readOnly) {
    const r = result.readOnly;
    if (r.heldScreen) expect("graphics screen black while NUBO holds the screen", bluePixels(r.heldScreen) === 0, `${bluePixels(r.heldScreen)} blue pixels`);
    expect("graphics screen cleared and off at the end", bluePixels(r.screenshot) === 0, `${bluePixels(r.screenshot)} blue pixels`);
    const s = screenOf(r.files["VRAM.BIN"]);
    let row = 0;
    for (let i = 1; i <= 24; i++) if (s.text(i).startsWith(banner)) row = i;
    // The report and the prompt as the console driver wrote them (right
    // halves aside, see above), on a screen cleared before the run.
    const sameLeft = (r, c, cells) => cells.every((w, i) => (i % 2 === 1 && w > 0xff) || s.cell(r, c + i) === w);
    const ok =
      row === 5 &&
      s.text(row + 1).trim() === "" &&
      sameLeft(row + 2, 1, cellsOf(error75)) &&
      sameLeft(row + 3, 1, cellsOf(sjis(`${texts.AT}0003:0210`))) &&
      s.text(row + 4).trim() === "" &&
      sameLeft(row + 5, 1, cellsOf(pressKey));
    expect("read-only NUBO.BAT: report of error 75 and the key prompt on the console", ok, showRows(s, Math.max(1, row - 1), Math.min(25, row + 7)));
    expect("NUBO.BAT unchanged", r.files["NUBO.BAT"] && r.files["NUBO.BAT"].toString("latin1") === "kept\r\n");
    expect("the key wait answered by a key: NUBO ended", r.finished);
    const before = screenOf(r.files["BEFORE.BIN"]);
    expect("function-key line shown before the run and back after the key", /C1/.test(before.text(25)) && /C1/.test(s.text(25)), s.text(25));
    const held = r.heldScreen;
    if (held) {
      fs.writeFileSync(path.join(buildFolder, "pc98-key-wait.png"), png.encode(held.width, held.height, held.rgba));
      // The function-key line is the bottom text row: 16 pixel rows of 400.
      let lit = 0;
      const top = Math.floor((held.height * 24) / 25);
      for (let y = top; y < held.height; y++)
        for (let x = 0; x < held.width; x++) {
          const p = (y * held.width + x) * 4;
          if (held.rgba[p] + held.rgba[p + 1] + held.rgba[p + 2] > 96) lit++;
        }
      expect("function-key line hidden while NUBO waits for the key (pc98-key-wait.png)", lit === 0, `${lit} lit pixels in the bottom row`);
    } else {
      expect("screen taken while NUBO waits for the key", false);
    }
  }

  console.log(`\nPC-98 screen checks:\n${checks.length - failed} passed, ${failed} failed`);
  process.exit(failed === 0 ? 0 : 1);
})().catch((e) => {
  console.error(e);
  process.exit(2);
});
