// What glibc's CP932 does that an encoder made from the browser's Shift-JIS
// decoder does not: the characters it writes one way only (U+00A5 as 5Ch,
// U+301C as 8160h, ...) and the byte codes it does not read. Written as a
// script that sets Module.nuboCp932 for the browser's encoder (cp932_table.js).
//
//   node cp932-glibc.mjs OUT.js
import {spawnSync} from "node:child_process";
import {writeFileSync} from "node:fs";

function iconv(from, to, input) {
  const run = spawnSync("iconv", ["-c", "-f", from, "-t", to], {input, maxBuffer: 1 << 26});
  if (run.error) throw run.error;
  return run.stdout;
}
const lines = (buffer) => buffer.toString("utf8").split("\n");

// Every byte code a CP932 decoder tries, in code order (which is the order of
// the WHATWG pointers): single bytes, then lead bytes 81h-9Fh and E0h-FCh with
// trail bytes 40h-7Eh and 80h-FCh. LF and CR stay out: they separate the lines.
const codes = [];
for (let b = 0; b < 0x100; ++b) if (b !== 0x0a && b !== 0x0d) codes.push(b);
for (let lead = 0x81; lead <= 0xfc; lead = lead === 0x9f ? 0xe0 : lead + 1)
  for (let trail = 0x40; trail <= 0xfc; ++trail) if (trail !== 0x7f) codes.push(lead * 256 + trail);

// glibc's reading of each code, one per line; -c skips what it cannot read,
// so a pair read as less than one non-ASCII character is no character.
const input = Buffer.from(codes.flatMap((c) => (c > 0xff ? [c >> 8, c & 0xff, 0x0a] : [c, 0x0a])));
const read = lines(iconv("CP932", "UTF-8", input));
const decoded = new Map();
codes.forEach((code, i) => {
  const text = read[i];
  const chars = [...text];
  if (chars.length !== 1) return;
  const c = chars[0].codePointAt(0);
  if (code > 0xff && (c < 0x80 || (c >= 0xff61 && c <= 0xff9f))) return;
  decoded.set(code, c);
});

// The encoder the page makes of such a decoder: a character's first code
// outside rows EDh-EFh.
const made = new Map();
for (const [code, c] of decoded)
  if (!made.has(c) && !(code >= 0xed40 && code <= 0xeffc)) made.set(c, code);

// glibc's writing of every character of the Basic Multilingual Plane.
const chars = [];
for (let c = 0; c < 0x10000; ++c) if (c !== 0x0a && c !== 0x0d && (c < 0xd800 || c > 0xdfff)) chars.push(c);
const written = iconv("UTF-8", "CP932", Buffer.from(chars.map((c) => String.fromCodePoint(c) + "\n").join(""), "utf8"));
const extras = [];
let at = 0;
for (const c of chars) {
  const end = written.indexOf(0x0a, at);
  const bytes = written.subarray(at, end);
  at = end + 1;
  if (bytes.length === 0) {
    if (made.has(c)) throw new Error(`glibc writes no U+${c.toString(16)}, which it reads`);
    continue;
  }
  const code = bytes.length === 2 ? bytes[0] * 256 + bytes[1] : bytes[0];
  if (made.get(c) !== code) extras.push([c, code]);
}
if (decoded.size < 9000 || made.size < 7000) throw new Error(`glibc's CP932 reads only ${decoded.size} codes`);

// The codes glibc does not read, as ranges of the code order.
const undecodable = [];
for (const code of codes) {
  if (decoded.has(code)) continue;
  const last = undecodable.at(-1);
  if (last && codes[codes.indexOf(last[1]) + 1] === code) last[1] = code;
  else undecodable.push([code, code]);
}
const hex = (n) => "0x" + n.toString(16).toUpperCase();
const list = (pairs) => "[" + pairs.map(([a, b]) => `[${hex(a)},${hex(b)}]`).join(",") + "]";
writeFileSync(process.argv[2], "// Made by web/tools/cp932-glibc.mjs from this machine's glibc CP932.\n" +
  `Module.nuboCp932 = {extras: ${list(extras)},\n  undecodable: ${list(undecodable)}};\n`);
