// The page's data as scripts, since a page opened from file:// reads no other
// file: the wasm (gzipped, in base64; window.nuboWasm: the promise of it
// compiled, begun as the script runs) or the bundled examples
// (window.nuboExamples: each one's path in examples/ and its bytes, base64);
// or the page itself with its fonts in it (each in base64, where index.html
// names its file: @end-mark.ttf@).
//
//   node embed.mjs wasm NUBOCHECK.wasm OUT.js
//   node embed.mjs examples EXAMPLES_DIR OUT.js
//   node embed.mjs page INDEX.html OUT.html FONT...
import {existsSync, readdirSync, readFileSync, writeFileSync} from "node:fs";
import {basename, extname, join} from "node:path";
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
  }}).pipeThrough(new DecompressionStream("gzip")).getReader();
  // Read chunk by chunk as soon as this script has run, before the page's other scripts (a Response read it a
  // task at a time, after them and after a first frame without the result, which then had to be drawn again),
  // and compiled here once it is all in (as a served page does): 2 ms, the functions compiled at their first call.
  const chunks = [];
  const read = () => wasm.read().then(({done, value}) => {
    if (!done) {
      chunks.push(value);
      return read();
    }
    const bytes = new Uint8Array(chunks.reduce((length, chunk) => length + chunk.length, 0));
    let at = 0;
    for (const chunk of chunks) {
      bytes.set(chunk, at);
      at += chunk.length;
    }
    return new WebAssembly.Module(bytes);
  });
  return read();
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
  let page = readFileSync(from, "utf8");
  for (const font of process.argv.slice(5)) {
    const mark = `@${basename(font)}@`;
    if (!page.includes(mark)) throw new Error(`${from} has no ${mark}`);
    page = page.replace(mark, readFileSync(font).toString("base64"));
  }
  const left = /@[\w.-]+\.(ttf|otf|woff2)@/.exec(page);
  if (left) throw new Error(`${from}: no font given for ${left[0]}`);
  writeFileSync(to, page);
} else {
  throw new Error("embed.mjs wasm|examples|page FROM ... TO");
}
