// The previewer in a real browser: Debian's Chromium, headless, through
// playwright-core, with the page served from 127.0.0.1 by a server of this
// test. What the page shows for each bundled example must be what the native
// nubocheck prints for the same file.
//
//   node previewer.test.mjs --site DIR --nubocheck NATIVE --examples DIR --screenshots DIR
import assert from "node:assert/strict";
import {spawnSync} from "node:child_process";
import {existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync} from "node:fs";
import {tmpdir} from "node:os";
import {createServer} from "node:http";
import {basename, delimiter, dirname, extname, join} from "node:path";
import {after, before, describe, test} from "node:test";
import {pathToFileURL} from "node:url";

import {chromium} from "./node_modules/playwright-core/index.mjs";

const option = (name) => {
  const at = process.argv.indexOf(name);
  assert.ok(at > 0 && at + 1 < process.argv.length, `${name} is needed`);
  return process.argv[at + 1];
};
const site = option("--site");
const native = option("--nubocheck");
const examples = option("--examples");
const screenshots = option("--screenshots");
mkdirSync(screenshots, {recursive: true});

// The browser is the one on PATH, or NUBO_CHROMIUM.
function findChromium() {
  if (process.env.NUBO_CHROMIUM) return process.env.NUBO_CHROMIUM;
  for (const dir of (process.env.PATH || "").split(delimiter))
    for (const name of ["chromium", "chromium-browser"])
      if (existsSync(join(dir, name))) return join(dir, name);
  throw new Error("no chromium on PATH (Debian: apt-get install chromium), nor NUBO_CHROMIUM");
}

// The native nubocheck in the file's own folder, so that both name it alike
// (exit code 1: lint found an error).
function nativeRun(file, ...args) {
  const run = spawnSync(native, [...args, basename(file)], {cwd: dirname(file), encoding: "utf8"});
  assert.ok(run.status === 0 || run.status === 1, `${args.join(" ")}: ${run.stderr}`);
  return run.stdout;
}

const dataFiles = [
  ...readdirSync(examples).filter((n) => extname(n).toUpperCase() === ".DAT").map((n) => join(examples, n)),
  ...readdirSync(examples, {withFileTypes: true}).filter((e) => e.isDirectory())
    .map((e) => join(examples, e.name, "NUBO.DAT")).filter(existsSync),
];
const days = ["2026-12-21", "2026-12-25", "2027-01-01", "2027-05-09", "2028-02-29"];
const runs = [
  {grph: false, option: ""}, {grph: true, option: ""}, {grph: false, option: "-E"}, {grph: true, option: "-@"},
];

const types = {".html": "text/html", ".js": "text/javascript", ".css": "text/css"};
let server, origin, browser;
const requests = [];

before(async () => {
  server = createServer((request, response) => {
    const path = new URL(request.url, "http://x").pathname;
    const file = join(site, path === "/" ? "index.html" : basename(path));
    if (!existsSync(file)) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, {"content-type": types[extname(file)] || "application/octet-stream"});
    response.end(readFileSync(file));
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  origin = `http://127.0.0.1:${server.address().port}`;
  const args = ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync"];
  if (process.getuid?.() === 0) args.push("--no-sandbox");  // Chromium refuses to start as root without it
  browser = await chromium.launch({executablePath: findChromium(), args});
});

after(async () => {
  await browser?.close();
  await new Promise((resolve) => server.close(resolve));
});

async function openPage(url = origin + "/", viewport = {width: 1100, height: 900}) {
  const page = await browser.newPage({viewport});
  const failures = [];
  page.on("pageerror", (e) => failures.push(e.message));
  page.on("request", (r) => requests.push(r.url()));
  await page.goto(url);
  await page.waitForSelector("body[data-ready=yes]", {timeout: 30000});
  page.failures = failures;
  return page;
}

async function openFile(page, file) {
  await page.setInputFiles("#file", file);
  await page.waitForFunction((name) => document.getElementById("status").textContent.startsWith(name + ":"),
    typeof file === "string" ? basename(file) : file.name);
}

for (const file of dataFiles) {
  const label = file.slice(examples.length + 1);
  describe(label, () => {
    let page;
    before(async () => {
      page = await openPage();
      await openFile(page, file);
    });
    after(async () => {
      await page.screenshot({path: join(screenshots, label.replace(/[\\/]/g, "-") + ".png"), fullPage: true});
      assert.deepEqual(page.failures, []);
      await page.close();
    });

    test("the findings beside their lines are lint's", async () => {
      const expected = JSON.parse(nativeRun(file, "lint", "--json")).map((f) => ({
        line: String(f.line), column: String(f.column), code: f.code,
        text: `${f.severity} (${f.code}, column ${f.column}): ${f.message}` + (f.hint ? ` — ${f.hint}` : ""),
        row: `line-${f.line}`,
      }));
      const shown = await page.$$eval(".finding", (items) => items.map((p) => ({
        line: p.dataset.line, column: p.dataset.column, code: p.dataset.code, text: p.textContent,
        row: p.closest("tr").id,
      })));
      assert.deepEqual(shown, expected);
      const lines = readFileSync(file).toString("latin1").split(/\r\n|\n|\r/);
      assert.equal(await page.locator("#lines tbody tr").count(), lines.at(-1) === "" ? lines.length - 1 : lines.length);
    });

    test("show for each day and each way of starting is the native show", async () => {
      for (const day of days)
        for (const run of runs) {
          await page.fill("#date", day);
          await page.setChecked("#grph", run.grph);
          await page.selectOption("#option", run.option);
          const args = ["show", "--date", day, ...(run.grph ? ["--grph"] : []), ...(run.option ? [run.option] : []),
            "--utf8"];
          assert.equal(await page.textContent("#show"), nativeRun(file, ...args), args.join(" "));
          assert.equal(await page.textContent("#next"),
            nativeRun(file, "next", "-n", "3", "--from", day, "--color=never", "--utf8"), `next from ${day}`);
        }
    });

    test("every cell of the year is that of year --html", async () => {
      for (const year of ["2026", "2028"]) {
        await page.fill("#year", year);
        await page.dispatchEvent("#year", "change");
        await page.waitForSelector(`.nubo-year[data-year="${year}"]`);
        const cells = (p, where) => p.$$eval(where, (tds) => tds.map((td) => ({
          date: td.dataset.date, kind: [...td.classList].filter((c) => c !== "chosen").join(" "),
          text: td.textContent, title: td.title,
        })));
        const expected = await browser.newPage();
        await expected.setContent(nativeRun(file, "year", "--html", year));
        assert.deepEqual(await cells(page, "#calendar td"), await cells(expected, "td"));
        assert.equal(await page.textContent("#calendar .legend") ?? "", await expected.textContent(".legend") ?? "");
        await expected.close();
      }
    });

    test("a click on a day, or Enter on it, shows that day", async () => {
      await page.fill("#year", "2027");
      await page.dispatchEvent("#year", "change");
      await page.click('td[data-date="2027-12-25"]');
      assert.equal(await page.inputValue("#date"), "2027-12-25");
      assert.match(await page.textContent("#show"), /on 2027-12-25 \(Saturday\)/);
      await page.focus('td[data-date="2027-12-25"]');
      await page.keyboard.press("ArrowUp");
      await page.keyboard.press("ArrowRight");
      await page.keyboard.press("Enter");
      assert.equal(await page.inputValue("#date"), "2027-12-19");
      assert.match(await page.textContent("#show"), /on 2027-12-19 \(Sunday\)/);
    });
  });
}

describe("files that are not what nubo reads", () => {
  const cases = [
    {name: "empty.dat", bytes: [], says: /This file is empty\. nubo needs at least 3 bytes/},
    {name: "two.dat", bytes: [0x2d, 0x45], says: /holds 2 bytes, fewer than 3/},
    {name: "utf8.dat", bytes: [...Buffer.from("t\r\n-E\r\nECHO 今日は\r\n\x1a\r\n")], says: /UTF-8 text, not Shift-JIS/},
    // Bytes that no table maps, one that only CP932's user area has (F040), and a kana (82A0).
    {name: "binary.dat", bytes: [...Buffer.from("t\r\n-E\r\nECHO "), 0x80, 0x20, 0xa0, 0x20, 0xfd, 0x20, 0x85, 0x40,
      0x20, 0xf0, 0x40, 0x20, 0x82, 0xa0, 0x0d, 0x0a, 0x1a], says: /not Shift-JIS text/},
  ];
  const folder = mkdtempSync(join(tmpdir(), "nubo-web-"));
  after(() => rmSync(folder, {recursive: true, force: true}));
  for (const c of cases)
    test(c.name, async () => {
      const page = await openPage();
      await openFile(page, {name: c.name, mimeType: "application/octet-stream", buffer: Buffer.from(c.bytes)});
      assert.equal(await page.isVisible("#message"), true);
      assert.match(await page.textContent("#message"), c.says);
      // What the page shows of such bytes is still what the native nubocheck shows.
      const file = join(folder, c.name);
      writeFileSync(file, Buffer.from(c.bytes));
      await page.fill("#date", "2027-01-01");
      assert.equal(await page.textContent("#show"), nativeRun(file, "show", "--date", "2027-01-01", "--utf8"));
      const findings = JSON.parse(nativeRun(file, "lint", "--json")).map((f) => f.code);
      assert.deepEqual(await page.$$eval(".finding", (items) => items.map((p) => p.dataset.code)), findings);
      await page.screenshot({path: join(screenshots, "message-" + c.name + ".png")});
      assert.deepEqual(page.failures, []);
      await page.close();
    });

  test("a plain ASCII file gets no message", async () => {
    const page = await openPage();
    await openFile(page, join(examples, "NUBO.DAT"));
    assert.equal(await page.isVisible("#message"), false);
    await page.close();
  });
});

test("the page works from file:// and on a phone-sized window", async () => {
  const page = await openPage(pathToFileURL(join(site, "index.html")).href, {width: 390, height: 844});
  await openFile(page, join(examples, "pc98", "NUBO.DAT"));
  assert.match(await page.textContent("#show"), /keys tried:/);
  const width = await page.evaluate(() => document.documentElement.scrollWidth);
  assert.ok(width <= 390, `the page is ${width} pixels wide on a 390-pixel window`);
  await page.screenshot({path: join(screenshots, "phone-pc98.png"), fullPage: true});
  await page.close();
});

test("nothing is fetched but the page's own files", () => {
  const own = new Set(["", "index.html", "previewer.js", "previewer.css", "nubocheck.js"]);
  const elsewhere = requests.filter((url) => {
    const u = new URL(url);
    if (u.protocol === "file:") return !own.has(basename(u.pathname));
    return u.origin !== origin || !own.has(basename(u.pathname));
  });
  assert.deepEqual(elsewhere, []);
});
