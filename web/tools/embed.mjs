// The page's data as scripts, since a page opened from file:// reads no other
// file: the wasm (window.nuboWasm, base64) or the bundled examples
// (window.nuboExamples: each one's path in examples/ and its bytes, base64).
//
//   node embed.mjs wasm NUBOCHECK.wasm OUT.js
//   node embed.mjs examples EXAMPLES_DIR OUT.js
import {existsSync, readdirSync, readFileSync, writeFileSync} from "node:fs";
import {extname, join} from "node:path";

const [what, from, to] = process.argv.slice(2);
if (what === "wasm") {
  writeFileSync(to, `window.nuboWasm = "${readFileSync(from).toString("base64")}";\n`);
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
} else {
  throw new Error("embed.mjs wasm|examples FROM TO");
}
