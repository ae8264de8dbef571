// Start-up and system checks of NUBO.COM in the PC-98 emulator: a processor
// older than the 386; MS-DOS versions below 2.0, 2.00 to 2.09 and below 3.0
// (as the emulator's VER SET reports them); the command interpreter without
// COMSPEC, one that cannot be started, one without the memory to start, and
// one after which NUBO's memory cannot be taken back (MEMFAULT.COM);
// too little memory for NUBO itself (HOG.COM leaves NUBO that little); a
// write-protected drive.
//
// usage: node system.js BUILD_FOLDER
"use strict";
const fs = require("fs");
const path = require("path");
const { runAll } = require("./jobs");
const texts = require("./case_texts").readTexts();

const nubo = fs.readFileSync(path.join(process.argv[2], "NUBO.COM"));
const recorder = fs.readFileSync(path.join(process.argv[2], "REC.COM"));
const hog = fs.readFileSync(path.join(process.argv[2], "HOG.COM"));
const memoryFault = fs.readFileSync(path.join(process.argv[2], "MEMFAULT.COM"));
// The paragraphs NUBO.COM needs for its image, data and stack, from the link map.
const needed = parseInt(/0x([0-9a-f]+)\s+__paras =/.exec(fs.readFileSync(path.join(process.argv[2], "nubo_com.elf.map"), "utf8"))[1], 16);
const hex = (n) => n.toString(16);
const sjis = (latin1) => Buffer.from(latin1, "latin1");
const data = sjis("title\r\n-E\r\nECHO x\r\n\x1a\r\n");
const banner = texts.BANNER;
// A run-time error's report: the message, then where NUBO raised it.
const report = (message, address) => `\r\n${message}\r\n${texts.AT}${address}\r\n`;

const cases = [
  {
    name: "a 286 gets a message, not a crash",
    cpu: "286",
    files: { "NUBO.DAT": data },
    // NUBO.COM: 386 以降の CPU が必要です
    output: sjis("\r\nNUBO.COM: 386 \x88\xc8\x8d~\x82\xcc CPU \x82\xaa\x95K\x97v\x82\xc5\x82\xb7\r\n"),
    batch: null,
  },
  {
    name: "MS-DOS 1.25 ends at once without a word",
    version: "1 25",
    files: { "NUBO.DAT": data },
    output: sjis(""),
    batch: null,
  },
  {
    name: "MS-DOS 2.00 needs 2.10: the fatal report alone",
    version: "2 0",
    files: { "NUBO.DAT": data },
    // MS-DOS 2.10 以降が必要です
    output: sjis("\r\nMS-DOS 2.10 \x88\xc8\x8d~\x82\xaa\x95K\x97v\x82\xc5\x82\xb7\r\n"),
    batch: null,
  },
  {
    name: "MS-DOS 2.10 cannot open the data file: error 73, nothing created",
    version: "2 10",
    files: {},
    // 現在サポートされていません(ERR=73)
    output: sjis(banner + report("\x8c\xbb\x8d\xdd\x83T\x83|\x81[\x83g\x82\xb3\x82\xea\x82\xc4\x82\xa2\x82\xdc\x82\xb9\x82\xf1(ERR=73)", "0002:0110")),
    batch: null,
    dataAfter: null,
  },
  {
    name: "no COMSPEC: the interpreter is \\COMMAND.COM of the current drive",
    setup: ["SET COMSPEC="],
    files: { "NUBO.DAT": sjis("title\r\n-E\r\n-S hello there\r\nECHO after\r\n\x1a\r\n"), "COMMAND.COM": recorder },
    output: sjis(banner),
    batch: sjis("\r\nECHO after\r\n"),
    command: sjis("hello there"),
  },
  {
    name: "an interpreter that cannot be started: error 5",
    setup: ["SET COMSPEC=C:\\NONE.COM"],
    files: { "NUBO.DAT": sjis("title\r\n-E\r\nECHO before\r\n-S x\r\nECHO never\r\n\x1a\r\n") },
    // 引数が許される範囲ではありません(ERR=5)
    output: sjis(banner + report(texts.E5, "0004:0340")),
    batch: sjis("\r\nECHO before\r\n"),
  },
  {
    name: "no memory to start the interpreter: error 7",
    run: `HOG.COM ${hex(needed + 0x90)} NUBO.COM`,
    setup: ["SET COMSPEC=C:\\REC.COM"],
    files: { "HOG.COM": hog, "REC.COM": recorder, "NUBO.DAT": sjis("title\r\n-E\r\nECHO before\r\n-S x\r\nECHO never\r\n\x1a\r\n") },
    // メモリが足りません(ERR=7)
    output: sjis(banner + report("\x83\x81\x83\x82\x83\x8a\x82\xaa\x91\xab\x82\xe8\x82\xdc\x82\xb9\x82\xf1(ERR=7)", "0004:0340")),
    batch: sjis("\r\nECHO before\r\n"),
  },
  {
    name: "the memory chain found destroyed when NUBO takes its memory back: 9803h, the fatal report alone",
    setup: ["SET COMSPEC=C:\\MEMFAULT.COM"],
    files: { "MEMFAULT.COM": memoryFault, "NUBO.DAT": sjis("title\r\n-E\r\nECHO before\r\n-S damage\r\nECHO never\r\n\x1a\r\n") },
    // メモリにエラーが発生しました
    output: sjis(banner + "\r\n\x83\x81\x83\x82\x83\x8a\x82\xc9\x83G\x83\x89\x81[\x82\xaa\x94\xad\x90\xb6\x82\xb5\x82\xdc\x82\xb5\x82\xbd\r\n"),
    batch: sjis("\r\nECHO before\r\n"),
  },
  {
    name: "any other refusal when NUBO takes its memory back: 9804h, the fatal report alone",
    setup: ["SET COMSPEC=C:\\MEMFAULT.COM"],
    files: { "MEMFAULT.COM": memoryFault, "NUBO.DAT": sjis("title\r\n-E\r\nECHO before\r\n-S refuse\r\nECHO never\r\n\x1a\r\n") },
    // ヒープ領域が不正です
    output: sjis(banner + "\r\n\x83q\x81[\x83v\x97\xcc\x88\xe6\x82\xaa\x95s\x90\xb3\x82\xc5\x82\xb7\r\n"),
    batch: sjis("\r\nECHO before\r\n"),
  },
  {
    name: "too little memory for NUBO itself: the message alone",
    run: `HOG.COM ${hex(needed - 0x100)} NUBO.COM`,
    files: { "HOG.COM": hog, "NUBO.DAT": data },
    // メモリが足りません
    output: sjis("\r\n\x83\x81\x83\x82\x83\x8a\x82\xaa\x91\xab\x82\xe8\x82\xdc\x82\xb9\x82\xf1\r\n"),
    batch: null,
  },
  {
    name: "a write-protected drive: error 70, no abort/retry question",
    setup: ["MOUNT D . -RO", "D:"],
    run: "NUBO.COM",
    outputTo: "C:\\OUT.TXT",
    files: { "NUBO.DAT": data },
    // ファイル･ディスクが書き込み禁止です(ERR=70)
    output: sjis(banner + report("\x83t\x83@\x83C\x83\x8b\xa5\x83f\x83B\x83X\x83N\x82\xaa\x8f\x91\x82\xab\x8d\x9e\x82\xdd\x8b\xd6\x8e~\x82\xc5\x82\xb7(ERR=70)", "0003:0210")),
    batch: null,
  },
  {
    name: "MS-DOS 3.0 runs",
    version: "3 0",
    files: { "NUBO.DAT": data },
    output: sjis(banner),
    batch: sjis("\r\nECHO x\r\n"),
  },
];

const show = (b) => (b === null ? "(absent)" : JSON.stringify(Buffer.from(b).toString("latin1")));
const same = (a, b) => (a === null || b === null ? a === b : Buffer.compare(Buffer.from(a), Buffer.from(b)) === 0);

(async () => {
  const jobs = cases.map((c) => ({
    files: { "NUBO.COM": nubo, ...c.files },
    cpu: c.cpu,
    commands: [
      ...(c.version ? [`VER SET ${c.version}`] : []),
      ...(c.setup || []),
      `${c.run || "NUBO.COM"}>${c.outputTo || "OUT.TXT"}`,
      "IF ERRORLEVEL 1 ECHO not 0>C:\\RC.TXT",
    ],
    date: "2026-12-21T12:00:00",
    readBack: ["OUT.TXT", "NUBO.BAT", "NUBO.DAT", "RC.TXT", "CMD0.TXT"],
  }));
  const results = await runAll(jobs);
  let failed = 0;
  cases.forEach((c, i) => {
    const r = results[i];
    const problems = [];
    if (r.error) problems.push(String(r.error.message));
    else {
      if (!r.finished) problems.push("the emulator run did not finish");
      if (!same(r.files["OUT.TXT"], c.output)) problems.push(`output: got ${show(r.files["OUT.TXT"])}, expected ${show(c.output)}`);
      if (!same(r.files["NUBO.BAT"], c.batch)) problems.push(`NUBO.BAT: got ${show(r.files["NUBO.BAT"])}`);
      if ("dataAfter" in c && !same(r.files["NUBO.DAT"], c.dataAfter)) problems.push(`NUBO.DAT: got ${show(r.files["NUBO.DAT"])}`);
      if (!same(r.files["CMD0.TXT"], c.command || null)) problems.push(`command run: got ${show(r.files["CMD0.TXT"])}`);
      const rc = r.files["RC.TXT"];
      if (rc && rc.length > 0) problems.push("exit code not 0");
    }
    if (problems.length) failed++;
    console.log(`${problems.length ? "FAIL" : "PASS"}  ${c.name}`);
    for (const p of problems) console.log(`    ${p}`);
  });
  console.log(`\nPC-98 start-up and system checks:\n${cases.length - failed} passed, ${failed} failed`);
  process.exit(failed === 0 ? 0 : 1);
})().catch((e) => {
  console.error(e);
  process.exit(2);
});
