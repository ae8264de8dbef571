// The previewer's weight and speed in headless Chromium. Figures only.
// - weight: the files a served page loads (the .wasm apart) and those a page
//   from file:// loads (the wasm inside a script), as they are and gzipped;
// - first result: over fresh loads, from the start of navigation until the
//   bundled example's text, lint findings and run are drawn (then the year,
//   then the words), with where the time went (nubocheck ready, then each
//   step of the first update); and beside it two floors: a page of one line,
//   what any page costs this machine, and the previewer's markup as its first
//   result shows it with no script of its own, what the page costs before its
//   JavaScript and nubocheck run;
// - a change: the update after each key typed into a 10 KB NUBO.DAT (convert,
//   lint, explain, year, show and the drawing), and after a 1 MB paste.
//
//   node bench/web.mjs SITE_DIR [RUNS]
import {existsSync, readFileSync, statSync} from "node:fs";
import {createServer} from "node:http";
import {delimiter, extname, join} from "node:path";
import {pathToFileURL} from "node:url";
import {gzipSync} from "node:zlib";

import {chromium} from "../tests/web/node_modules/playwright-core/index.mjs";

const [site, runsText = "7"] = process.argv.slice(2);
const runs = Number(runsText);
const page = ["index.html", "previewer.css", "previewer.js", "examples.js", "nubocheck.js"];

function weigh(title, names) {
  let total = 0, zipped = 0;
  console.log(`  ${title}`);
  for (const name of names) {
    const bytes = readFileSync(join(site, name));
    const z = gzipSync(bytes, {level: 9}).length;
    total += bytes.length;
    zipped += z;
    console.log(`    ${name.padEnd(18)} ${String(bytes.length).padStart(8)} bytes ${String(z).padStart(8)} gzipped`);
  }
  console.log(`    ${"total".padEnd(18)} ${String(total).padStart(8)} bytes ${String(zipped).padStart(8)} gzipped`);
}
console.log("== weight");
weigh("served (the wasm fetched beside the page):", [...page, "nubocheck.wasm"]);
weigh("from file:// (the wasm inside a script):", [...page, "nubocheck-wasm.js"]);

const types = {".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".wasm": "application/wasm"};
// A page of one line that stamps its first frame as the previewer does: what
// any page costs this machine before it has done anything of its own.
const stamp = `<script>
requestAnimationFrame(() => setTimeout(() => (document.body.dataset.firstResultAt = performance.now().toFixed(1))));
</script>`;
const oneLine = `<!DOCTYPE html><html lang="en"><meta charset="utf-8"><title>one line</title><p>NUBO</p>${stamp}`;
// The previewer's own markup as its first result shows it, with no script but
// the head's (its fonts, the wasm fetched): what the page costs before any of
// its JavaScript or nubocheck runs. Taken from a load below.
let markup = "";
const server = createServer((request, response) => {
  const path = new URL(request.url, "http://x").pathname;
  if (path === "/one-line.html") return response.writeHead(200, {"content-type": "text/html"}).end(oneLine);
  if (path === "/markup.html") return response.writeHead(200, {"content-type": "text/html"}).end(markup);
  const file = join(site, path === "/" ? "index.html" : path.slice(1));
  if (!existsSync(file) || !statSync(file).isFile()) return response.writeHead(404).end();
  response.writeHead(200, {"content-type": types[extname(file)] || "application/octet-stream"});
  response.end(readFileSync(file));
});
await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
const served = `http://127.0.0.1:${server.address().port}/`;

const executablePath = process.env.NUBO_CHROMIUM ||
  (process.env.PATH || "").split(delimiter).map((d) => join(d, "chromium")).find(existsSync);
const args = ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
  "--disable-component-update", "--disable-sync"];
if (process.getuid?.() === 0) args.push("--no-sandbox");
const browser = await chromium.launch({executablePath, args});

const median = (values) => [...values].sort((x, y) => x - y)[Math.floor(values.length / 2)];
const ms = (value) => `${value.toFixed(0).padStart(5)} ms`;

// A fresh page at url, asked from here every 50 ms until done() holds in it:
// waitForSelector would run playwright's own script in the page while it
// starts, and be counted in its time.
async function load(url, done) {
  const context = await browser.newContext({viewport: {width: 1280, height: 900}});
  const tab = await context.newPage();
  await tab.goto(url);
  for (let waited = 0; !(await tab.evaluate(done)); waited += 50) {
    if (waited > 60000) throw new Error(`${url}: no result after a minute`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  return {tab, context};
}

async function fresh(url) {
  const {tab, context} = await load(url,
    () => "yearAt" in document.body.dataset && document.body.dataset.words === "done");
  const figures = await tab.evaluate(() => {
    const data = document.body.dataset;
    const wasm = performance.getEntriesByType("resource").find((r) => r.name.endsWith("nubocheck.wasm"));
    return {first: Number(data.firstResultAt), year: Number(data.yearAt), core: Number(data.coreAt),
      update: Number(data.updateMs),
      words: Number(data.wordsMs),
      phases: JSON.parse(data.phases), wasm: wasm ? wasm.responseEnd : null,
      parsed: performance.getEntriesByType("navigation")[0].domInteractive};
  });
  return {tab, context, figures};
}

function report(title, list) {
  console.log(`  ${title} (medians of ${list.length} fresh loads; the first result: the text, findings, run):`);
  console.log(`    HTML parsed                        ${ms(median(list.map((f) => f.parsed)))}`);
  if (list[0].wasm !== null) console.log(`    nubocheck.wasm received            ${ms(median(list.map((f) => f.wasm)))}`);
  console.log(`    nubocheck ready                    ${ms(median(list.map((f) => f.core)))}`);
  console.log(`    first update (JavaScript and wasm) ${ms(median(list.map((f) => f.update)))}, then the year:`);
  for (const name of Object.keys(list[0].phases))
    console.log(`      ${name.padEnd(32)} ${ms(median(list.map((f) => f.phases[name] || 0)))}`);
  console.log(`    first result drawn                 ${ms(median(list.map((f) => f.first)))} after navigation ` +
    `(${list.map((f) => f.first.toFixed(0)).join(", ")})`);
  console.log(`    the year drawn                     ${ms(median(list.map((f) => f.year)))} after navigation`);
  console.log(`    then the words (explain), drawn     ${ms(median(list.map((f) => f.words)))} later`);
}

console.log("\n== first result: the bundled example, from the start of navigation");
{
  // The markup as it stands when the first result is stamped (before the year
  // and the words are drawn), the text area's text in it.
  const context = await browser.newContext({viewport: {width: 1280, height: 900}});
  await context.addInitScript(() => new MutationObserver((changes, observer) => {
    if (!("firstResultAt" in document.body.dataset)) return;
    observer.disconnect();
    const copy = document.documentElement.cloneNode(true);
    for (const script of copy.querySelectorAll("script[src]")) script.remove();
    // What the controls hold is no attribute (a copied input keeps its value):
    // the copy is given them as attributes.
    copy.querySelector("#text").textContent = document.getElementById("text").value;
    for (const input of copy.querySelectorAll("input")) input.setAttribute("value", input.value);
    for (const select of document.querySelectorAll("select[id]"))
      copy.querySelector(`#${select.id}`).options[select.selectedIndex]?.setAttribute("selected", "");
    delete copy.querySelector("body").dataset.firstResultAt;
    window.markupAtFirstResult = "<!DOCTYPE html>\n" + copy.outerHTML;
  }).observe(document, {attributes: true, subtree: true, attributeFilter: ["data-first-result-at"]}));
  const tab = await context.newPage();
  await tab.goto(served);
  await tab.waitForFunction(() => window.markupAtFirstResult);
  markup = (await tab.evaluate(() => window.markupAtFirstResult)).replace("</body>", `${stamp}</body>`);
  await context.close();
}
for (const [name, what] of [["one-line.html", "a page of one line, served:"],
  ["markup.html", "the previewer's markup alone:"]]) {
  // Loaded as the previewer is below: what this machine takes for any page,
  // and for the page's markup before any of its scripts or nubocheck runs.
  const times = [];
  for (let i = 0; i < runs; ++i) {
    const {tab, context} = await load(served + name, () => "firstResultAt" in document.body.dataset);
    times.push(Number(await tab.evaluate(() => document.body.dataset.firstResultAt)));
    await context.close();
  }
  console.log(`  ${what.padEnd(31)} drawn ${ms(median(times))} after navigation ` +
    `(${times.map((t) => t.toFixed(0)).join(", ")})`);
}
for (const [title, url] of [["served", served], ["from file://", pathToFileURL(join(site, "index.html")).href]]) {
  const list = [];
  for (let i = 0; i < runs; ++i) {
    const {context, figures} = await fresh(url);
    list.push(figures);
    await context.close();
  }
  report(title, list);
}

// A 10 KB data file: sections of every kind, each with a few commands.
const kinds = ["-MD", "-MW", "-D"];
let big = "A full NUBO.DAT\n";
for (let i = 0; big.length < 10100; ++i) {
  const kind = kinds[i % 3];
  const key = kind === "-MD" ? `-MD${String(1 + (i % 12)).padStart(2, "0")}${String(1 + (i % 28)).padStart(2, "0")}` :
    kind === "-MW" ? `-MW${String(1 + (i % 12)).padStart(2, "0")}${1 + (i % 5)}${i % 7}` : `-D${i % 7}`;
  big += `${key}\nECHO section ${i}: the first command of it\n' a comment\nECHO the second command\n`;
}
big = big.slice(0, big.lastIndexOf("\n-")) + "\n-E\nECHO else\n\u241a end mark\n";

console.log(`\n== a change: the update after each key typed into a ${big.length}-byte text`);
{
  const {tab, context} = await fresh(served);
  await tab.evaluate((value) => {
    const text = document.getElementById("text");
    text.value = value;
    text.dispatchEvent(new Event("input"));
  }, big);
  await tab.waitForTimeout(300);
  const updates = [];
  const phases = [];
  await tab.focus("#text");
  await tab.evaluate(() => document.getElementById("text").setSelectionRange(17, 17));
  for (const key of "ECHO typed here\n") {
    await tab.keyboard.type(key);
    await tab.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
    updates.push(Number(await tab.evaluate(() => document.body.dataset.updateMs)));
    phases.push(JSON.parse(await tab.evaluate(() => document.body.dataset.phases)));
  }
  console.log(`  per key (median of ${updates.length}): ${ms(median(updates))}, slowest ${ms(Math.max(...updates))}`);
  await tab.waitForSelector("body[data-words=done]", {timeout: 60000});
  console.log(`  the words once the typing pauses: ${ms(Number(await tab.evaluate(() => document.body.dataset.wordsMs)))}`);
  for (const name of Object.keys(phases[0]))
    console.log(`    ${name.padEnd(34)} ${ms(median(phases.map((p) => p[name] || 0)))}`);
  const paste = "Title\n-E\n" + "ECHO one line of a big paste, to see that the page stays usable\n".repeat(16000);
  const took = await tab.evaluate((value) => new Promise((resolve) => {
    const start = performance.now();
    const text = document.getElementById("text");
    text.value = value;
    text.dispatchEvent(new Event("input"));
    requestAnimationFrame(() => setTimeout(() => resolve([performance.now() - start,
      Number(document.body.dataset.updateMs)])));
  }), paste);
  console.log(`  a ${paste.length}-byte paste: update ${ms(took[1])}, drawn after ${ms(took[0])}`);
  await context.close();
}

await browser.close();
server.close();
