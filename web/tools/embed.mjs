// The page's data as scripts, since a page opened from file:// reads no other
// file: the wasm (gzipped, in base64; window.nuboWasm: the promise of it
// compiled, begun as the script runs) or the bundled examples
// (window.nuboExamples: each one's path in examples/ and its bytes, base64);
// or the page itself with the end mark's font in it (in base64, where
// index.html says @END_MARK_FONT@).
//
//   node embed.mjs wasm NUBOCHECK.wasm OUT.js
//   node embed.mjs examples EXAMPLES_DIR OUT.js
//   node embed.mjs page INDEX.html FONT.ttf OUT.html
import {existsSync, readdirSync, readFileSync, writeFileSync} from "node:fs";
import {extname, join} from "node:path";
import {gzipSync} from "node:zlib";

const [what, from, to] = process.argv.slice(2);
if (what === "wasm") {
  // gzip, which the browser's DecompressionStream reads, takes the weight of
  // the wasm in base64 from 460 KB (185 KB gzipped) to 185 KB (140 KB).
  // (window.nuboBytes: index.html's, which starts this script.)
  const text = gzipSync(readFileSync(from), {level: 9}).toString("base64");
  writeFileSync(to, `window.nuboWasm = (() => {
  const gzipped = window.nuboBytes("${text}");
  // A stream of the bytes in hand, not a Blob's, which the page would read back through the browser.
  const wasm = new ReadableStream({start(controller) {
    controller.enqueue(gzipped);
    controller.close();
  }}).pipeThrough(new DecompressionStream("gzip"));
  return WebAssembly.compileStreaming(new Response(wasm, {headers: {"content-type": "application/wasm"}}));
})();
`);
} else if (what === "examples") {
  // The top-level NUBO.DAT first: the page opens with it.
  const names = [
    ...readdirSync(from).filter((n) => extname(n).toUpperCase() === ".DAT").sort((a, b) =>
      (b === "NUBO.DAT") - (a === "NUBO.DAT") || a.localeCompare(b)),
    ...readdirSync(from, {withFileTypes: true}).filter((e) => e.isDirectory()).map((e) => e.name + "/NUBO.DAT")
      .filter((n) => existsSync(join(from, n))).sort(),
  ];
  const list = names.map((name) => ({name, bytes: readFileSync(join(from, name)).toString("base64")}));
  writeFileSync(to, `window.nuboExamples = ${JSON.stringify(list, null, 0)};\n`);
} else if (what === "page") {
  const page = readFileSync(from, "utf8");
  if (!page.includes("@END_MARK_FONT@")) throw new Error(`${from} has no @END_MARK_FONT@`);
  const font = readFileSync(process.argv[4]).toString("base64");
  writeFileSync(process.argv[5], page.replace("@END_MARK_FONT@", font));
} else {
  throw new Error("embed.mjs wasm|examples|page FROM ... TO");
}
