// The previewer's weight and speed: the bytes of the page's files (as served
// and gzipped) and, over several fresh loads in headless Chromium, the time
// from the start of navigation until nubocheck is ready and until the bundled
// example is shown (lint, show, the year and next). Figures only.
//
//   node bench/web.mjs SITE_DIR EXAMPLE_FILE [RUNS]
import {existsSync, readdirSync, readFileSync, statSync} from "node:fs";
import {createServer} from "node:http";
import {basename, delimiter, extname, join} from "node:path";
import {gzipSync} from "node:zlib";

import {chromium} from "../tests/web/node_modules/playwright-core/index.mjs";

const [site, example, runsText = "7"] = process.argv.slice(2);
const runs = Number(runsText);

let total = 0, zipped = 0;
for (const name of readdirSync(site).sort()) {
  const bytes = readFileSync(join(site, name));
  const z = gzipSync(bytes, {level: 9}).length;
  total += bytes.length;
  zipped += z;
  console.log(`  ${name.padEnd(16)} ${String(bytes.length).padStart(8)} bytes  ${String(z).padStart(8)} gzipped`);
}
console.log(`  ${"total".padEnd(16)} ${String(total).padStart(8)} bytes  ${String(zipped).padStart(8)} gzipped`);

const types = {".html": "text/html", ".js": "text/javascript", ".css": "text/css"};
const server = createServer((request, response) => {
  const file = join(site, basename(new URL(request.url, "http://x").pathname) || "index.html");
  if (!existsSync(file) || !statSync(file).isFile()) return response.writeHead(404).end();
  response.writeHead(200, {"content-type": types[extname(file)] || "application/octet-stream"});
  response.end(readFileSync(file));
});
await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
const url = `http://127.0.0.1:${server.address().port}/index.html`;

const executablePath = process.env.NUBO_CHROMIUM ||
  (process.env.PATH || "").split(delimiter).map((d) => join(d, "chromium")).find(existsSync);
const args = ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
  "--disable-component-update", "--disable-sync"];
if (process.getuid?.() === 0) args.push("--no-sandbox");
const browser = await chromium.launch({executablePath, args});
const ready = [], opened = [];
for (let i = 0; i < runs; ++i) {
  const page = await browser.newPage();
  await page.goto(url);
  await page.waitForSelector("body[data-ready=yes]");
  ready.push(Number(await page.evaluate(() => document.body.dataset.readyAt)));
  await page.setInputFiles("#file", example);
  await page.waitForSelector("body[data-first-result-ms]");
  opened.push(Number(await page.evaluate(() => document.body.dataset.firstResultMs)));
  await page.close();
}
await browser.close();
server.close();

const median = (values) => [...values].sort((x, y) => x - y)[Math.floor(values.length / 2)];
const sums = ready.map((r, i) => r + opened[i]);
console.log(`  page loaded and nubocheck ready:     ${median(ready).toFixed(0)} ms from the start of navigation`);
console.log(`  the example linted and shown:        ${median(opened).toFixed(0)} ms from the file's choice`);
console.log(`  time to first result (the two):      ${median(sums).toFixed(0)} ms (medians of ${runs} fresh loads)`);
