// The previewer in a real browser: Debian's Chromium, headless, through
// playwright-core, with the page served from 127.0.0.1 by a server of this
// test (and opened from file://). What the page shows and downloads must be
// what the native nubocheck prints and writes for the same text.
//
//   node previewer.test.mjs --site DIR --nubocheck NATIVE --examples DIR --screenshots DIR
import assert from "node:assert/strict";
import {spawnSync} from "node:child_process";
import {cpSync, existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync} from "node:fs";
import {tmpdir} from "node:os";
import {createServer} from "node:http";
import {basename, delimiter, dirname, extname, join, resolve} from "node:path";
import {after, before, describe, test} from "node:test";
import {fileURLToPath, pathToFileURL} from "node:url";

import {chromium} from "./node_modules/playwright-core/index.mjs";

const option = (name) => {
  const at = process.argv.indexOf(name);
  assert.ok(at > 0 && at + 1 < process.argv.length, `${name} is needed`);
  return process.argv[at + 1];
};
const site = option("--site");
const native = resolve(option("--nubocheck"));
const examples = option("--examples");
const screenshots = option("--screenshots");
mkdirSync(screenshots, {recursive: true});
const axe = join(dirname(fileURLToPath(import.meta.url)), "node_modules", "axe-core", "axe.min.js");
const work = mkdtempSync(join(tmpdir(), "nubo-web-"));

// The browser is the one on PATH, or NUBO_CHROMIUM.
function findChromium() {
  if (process.env.NUBO_CHROMIUM) return process.env.NUBO_CHROMIUM;
  for (const dir of (process.env.PATH || "").split(delimiter))
    for (const name of ["chromium", "chromium-browser"])
      if (existsSync(join(dir, name))) return join(dir, name);
  throw new Error("no chromium on PATH (Debian: apt-get install chromium), nor NUBO_CHROMIUM");
}

// The native nubocheck on a copy of the file named NUBO.DAT, as the page
// names it (exit code 1: lint found an error).
function nativeRun(file, args, env = {}) {
  const folder = join(work, "run");
  mkdirSync(folder, {recursive: true});
  writeFileSync(join(folder, "NUBO.DAT"), readFileSync(file));
  const run = spawnSync(native, [...args, "NUBO.DAT"], {cwd: folder, encoding: "utf8",
    env: {...process.env, LANG: "C.UTF-8", ...env}});
  assert.ok(run.status === 0 || run.status === 1, `${args.join(" ")}: ${run.stderr}`);
  return run.stdout;
}

// The native convert of a text: {bytes} or {error: its message line}.
function nativeDat(text) {
  const from = join(work, "text.txt");
  const to = join(work, "NUBO.DAT");
  rmSync(to, {force: true});
  writeFileSync(from, text);
  const run = spawnSync(native, ["convert", "--to-dat", "--force", from, to], {encoding: "utf8"});
  const refused = /^nubocheck: [^\n]*text\.txt:(\d+):(\d+): (.*)$/m.exec(run.stderr);
  if (refused) return {line: Number(refused[1]), column: Number(refused[2]), why: refused[3]};
  return {bytes: readFileSync(to)};
}

// The native convert of a data file to text, or null when it refuses.
function nativeText(file) {
  const to = join(work, "example.txt");
  rmSync(to, {force: true});
  const run = spawnSync(native, ["convert", "--to-utf8", file, to], {encoding: "utf8"});
  return run.status === 0 ? readFileSync(to, "utf8") : null;
}

// Whether this nubocheck reads keys out in words (nubocheck explain).
const hasExplain = (() => {
  writeFileSync(join(work, "probe.DAT"), "t\r\n-E\r\n\x1a\r\n");
  const run = spawnSync(native, ["explain", "--json", join(work, "probe.DAT")], {encoding: "utf8"});
  return run.status === 0 && run.stdout.startsWith("{");
})();

const exampleFiles = JSON.parse(readFileSync(join(site, "examples.js"), "utf8")
  .replace(/^window\.nuboExamples = /, "").replace(/;\s*$/, "")).map((e) => join(examples, e.name));
const desktop = {width: 1280, height: 900};
const phone = {width: 390, height: 844};

const types = {".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".wasm": "application/wasm"};
let server, origin, browser;
const requests = [];

before(async () => {
  server = createServer((request, response) => {
    const path = new URL(request.url, "http://x").pathname;
    const file = join(site, path === "/" ? "index.html" : path.slice(1));
    if (!file.startsWith(site) || !existsSync(file)) {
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
  rmSync(work, {recursive: true, force: true});
});

// A fresh page (its own storage) that has drawn its first result.
async function openPage({url = origin + "/", viewport = desktop, locale = "en-US", colorScheme = "light"} = {}) {
  const context = await browser.newContext({viewport, locale, colorScheme, acceptDownloads: true});
  const page = await context.newPage();
  const failures = [];
  page.on("pageerror", (e) => failures.push(e.message));
  page.on("request", (r) => requests.push(r.url()));
  await page.goto(url);
  await page.waitForSelector("body[data-first-result-at][data-year-at][data-words=done]", {timeout: 30000});
  page.failures = failures;
  page.done = async () => {
    assert.deepEqual(failures, []);
    await context.close();
  };
  return page;
}

// The text typed over, and the page's answer to it.
async function setText(page, content) {
  await page.evaluate((value) => {
    const text = document.getElementById("text");
    text.value = value;
    text.dispatchEvent(new Event("input"));
  }, content);
  await settled(page);
}

// Two frames later the update of the last change has run; the words come
// after it.
async function settled(page) {
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
  await page.waitForSelector("body[data-words=done]");
}

async function chooseDate(page, date) {
  await page.fill("#date", date);
  await page.dispatchEvent("#date", "change");
  await settled(page);
}

async function downloaded(page) {
  const [download] = await Promise.all([page.waitForEvent("download"), page.click("#download")]);
  assert.equal(download.suggestedFilename(), "NUBO.DAT");
  return readFileSync(await download.path());
}

const findingsOf = (page) => page.$$eval("#findings .finding", (items) => items.map((li) => ({
  line: li.dataset.line, column: li.dataset.column, code: li.dataset.code, text: li.lastChild.textContent,
})));
const nativeFindings = (file) => JSON.parse(nativeRun(file, ["lint", "--json"])).map((f) => ({
  line: String(f.line ?? ""), column: String(f.column ?? ""), code: f.code,
  text: `${f.severity} (${f.code}): ${f.message}` + (f.hint ? ` — ${f.hint}` : ""),
}));

// The cells of a year as the page draws them and as year --html writes them.
const cellsOf = (page, where) => page.$$eval(where, (tds) => tds.map((td) => ({
  date: td.dataset.date, line: td.dataset.line, text: td.textContent, title: td.title,
  kind: [...td.classList].filter((c) => c !== "chosen").join(" "),
})));

async function nativeCells(file, year) {
  const expected = await browser.newPage();
  await expected.setContent(nativeRun(file, ["year", "--html", year]));
  const cells = await cellsOf(expected, "td");
  await expected.close();
  return cells;
}

for (const file of exampleFiles) {
  const label = file.slice(examples.length + 1);
  describe(`the example ${label}`, () => {
    let page;
    before(async () => {
      page = await openPage();
      await page.selectOption("#example", {label});
      await settled(page);
    });
    after(() => page.done());

    test("the editor holds its text, and lint's findings are native lint's", async () => {
      const text = nativeText(file);
      if (text !== null) assert.equal(await page.inputValue("#text"), text);
      // A file that is no text of an editor is run as its own bytes, and says so.
      else assert.match(await page.textContent("#message"), /as nubo reads its bytes until you change the text/);
      assert.deepEqual(await findingsOf(page), nativeFindings(file));
    });

    test("the calendar is year --html's, and each day's run is show's", async () => {
      for (const year of ["2026", "2028"]) {
        await chooseDate(page, `${year}-02-29`.replace("2026-02-29", "2026-12-21"));
        assert.deepEqual(await cellsOf(page, "#calendar td"), await nativeCells(file, year), year);
      }
      for (const day of ["2026-12-25", "2027-01-01", "2027-05-09"])
        for (const run of [[], ["--grph"], ["-E"], ["--grph", "-@"]]) {
          await chooseDate(page, day);
          await page.setChecked("#grph", run.includes("--grph"));
          await page.selectOption("#option", run.find((a) => a.startsWith("-") && a !== "--grph") || "");
          await settled(page);
          assert.equal(await page.textContent("#show"), nativeRun(file, ["show", "--date", day, ...run, "--utf8"]),
            `${day} ${run.join(" ")}`);
        }
    });

    test("the download is convert --to-dat's NUBO.DAT of its text", async () => {
      const bytes = await downloaded(page);
      assert.deepEqual(bytes, nativeDat(await page.inputValue("#text")).bytes);
      if (nativeText(file) !== null) assert.deepEqual(bytes, readFileSync(file));
    });
  });
}

describe("writing in the editor", () => {
  test("typing a key moves its days in the calendar, and the findings follow", async () => {
    const page = await openPage();
    await chooseDate(page, "2027-07-01");
    const start = await page.inputValue("#text");
    const before = await page.getAttribute('td[data-date="2027-07-04"]', "data-line");
    // The new key goes in front of the default section.
    const at = start.indexOf("\n-E\n") + 1;
    await page.focus("#text");
    await page.evaluate((i) => document.getElementById("text").setSelectionRange(i, i), at);
    await page.keyboard.type("-MD0704\nECHO Independence Day\n");
    await settled(page);
    const line = start.slice(0, at).split("\n").length;
    assert.equal(start.split("\n")[Number(before) - 1], "-E", "the default section had the day");
    assert.equal(await page.getAttribute('td[data-date="2027-07-04"]', "data-line"), String(line));
    assert.equal(await page.getAttribute('td[data-date="2027-07-11"]', "data-line"), String(Number(before) + 2),
      "the next Sunday is the default section's, two lines lower");
    await chooseDate(page, "2027-07-04");
    assert.match(await page.textContent("#show"), /ECHO Independence Day/);
    // A typing error is lint's at once, beside its line.
    await page.focus("#text");
    await page.evaluate((i) => document.getElementById("text").setSelectionRange(i, i), at + 3);
    await page.keyboard.type("13");
    await settled(page);
    const text = await page.inputValue("#text");
    const file = join(work, "typed.DAT");
    writeFileSync(file, nativeDat(text).bytes);
    assert.deepEqual(await findingsOf(page), nativeFindings(file));
    assert.ok((await findingsOf(page)).some((f) => f.line === String(line)), "a finding on the key's line");
    assert.ok(await page.locator("#gutter .warning, #gutter .error").count() > 0, "marked beside the line");
    await page.done();
  });

  test("control bytes, a 1 MB paste and bytes past 10240 each get a message at their line", async () => {
    const page = await openPage();
    const control = "Title\n-E\nECHO a\x01b\x1b[0m\n\u241a end mark\n";
    await setText(page, control);
    const file = join(work, "control.DAT");
    writeFileSync(file, nativeDat(control).bytes);
    assert.deepEqual(await findingsOf(page), nativeFindings(file));

    const big = "Title\n-E\n" + "ECHO one line of a big paste, to see that the page stays usable\n".repeat(16000);
    await setText(page, big);
    writeFileSync(file, nativeDat(big).bytes);
    const past = JSON.parse(nativeRun(file, ["lint", "--json"])).find((f) => f.code === "past-10240");
    assert.ok(past, "lint reports the bytes past 10240");
    assert.match(await page.textContent("#message"), new RegExp(`From line ${past.line} on, the text lies past`));
    assert.ok(await page.locator("#overlay > div").count() < 100, "only the lines in view are drawn");
    await page.evaluate(() => document.getElementById("text").scrollTo(0, 1e9));
    await settled(page);
    assert.ok(await page.locator("#overlay .past").count() > 0, "the unread lines are dimmed");
    await page.screenshot({path: join(screenshots, "big-paste.png")});
    await page.done();
  });
});

describe("words", () => {
  const file = join(work, "kinds.DAT");
  before(() => writeFileSync(file, "Every kind of key\r\n-MD1225\r\nECHO a\r\n-MW0520\r\nECHO b\r\n-D1\r\nECHO c\r\n" +
    "-MD0230\r\nECHO d\r\n-E\r\nECHO e\r\n-A\r\nECHO f\r\n\x1a\r\n"));
  for (const [locale, lang, env] of [["en-US", "en", "C.UTF-8"], ["ja-JP", "ja", "ja_JP.UTF-8"]])
    test(`each kind of key read out in words (${lang})`, {skip: !hasExplain && "nubocheck has no explain"},
      async () => {
        const page = await openPage({locale});
        assert.equal(await page.getAttribute("html", "lang"), lang);
        await page.setInputFiles("#file", file);
        await settled(page);
        await chooseDate(page, "2027-01-01");
        const words = JSON.parse(nativeRun(file, ["explain", "--json", "--date", "2027-01-01"], {LANG: env}));
        assert.equal(words.language, lang);
        const rows = await page.$$eval("#words tbody tr", (trs) => trs.map((tr) => ({
          line: Number(tr.dataset.line), meaning: tr.querySelector(".meaning").textContent,
          lang: tr.querySelector(".meaning").lang,
        })));
        assert.deepEqual(rows, words.sections.map((s) => ({line: s.line,
          meaning: s.meaning + (s.never ? ` (${s.never})` : ""), lang})));
        // The day's name for a screen reader holds its key's meaning.
        await page.waitForSelector("body[data-labelled]");
        const label = await page.getAttribute('td[data-date="2027-05-09"]', "aria-label");
        assert.ok(label.includes(words.sections.find((s) => s.key === "-MW0520").meaning), label);
        await page.done();
      });

  test("the language switch puts the page into the other language and marks it", async () => {
    const page = await openPage();
    assert.equal(await page.getAttribute("html", "lang"), "en");
    assert.equal(await page.getAttribute("#language", "lang"), "ja");
    await page.click("#language");
    await settled(page);
    assert.equal(await page.getAttribute("html", "lang"), "ja");
    assert.equal(await page.textContent("#download"), "NUBO.DAT をダウンロード");
    assert.equal(await page.textContent("#calendar caption"), "1月");
    // Every text of the page changed, none left in English.
    const english = await page.$$eval("[data-t]", (items) => items.filter((e) => /^[\x20-\x7e]+$/.test(e.textContent)
      && !/^(NUBO\.DAT|nubocheck)$/.test(e.textContent)).map((e) => e.dataset.t));
    assert.deepEqual(english, []);
    await page.reload();
    await page.waitForSelector("body[data-words=done]");
    assert.equal(await page.getAttribute("html", "lang"), "ja", "the choice is kept");
    await page.done();
  });

  test("the first frame is in the reader's language: the browser's, else the one chosen", async () => {
    const context = await browser.newContext({viewport: desktop, locale: "ja-JP"});
    // The title as each of the first frames shows it.
    await context.addInitScript(() => {
      window.framesSeen = [];
      const seen = () => {
        window.framesSeen.push(document.querySelector("h1")?.textContent ?? null);
        if (window.framesSeen.length < 4) requestAnimationFrame(seen);
      };
      requestAnimationFrame(seen);
    });
    const page = await context.newPage();
    const frames = async () => {
      await page.waitForSelector("body[data-first-result-at]");
      return page.evaluate(() => window.framesSeen.filter((title) => title !== null));
    };
    await page.goto(origin + "/");
    assert.deepEqual(new Set(await frames()), new Set(["NUBO プレビューアー"]));
    await page.click("#language");
    await page.reload();
    assert.deepEqual(new Set(await frames()), new Set(["NUBO previewer"]));
    await context.close();
  });
});

describe("the link and the saved work", () => {
  const text = "Shared\n-MD0314\nECHO 円周率の日\n-E\nECHO else\n\u241a end mark\n";
  async function shared() {
    const page = await openPage();
    await setText(page, text);
    await chooseDate(page, "2029-03-14");
    await page.setChecked("#grph", true);
    await page.selectOption("#option", "-@");
    await settled(page);
    await page.click("#copy-link");
    await page.waitForFunction(() => /^#1\./.test(location.hash) && document.getElementById("link").value);
    return page;
  }

  test("a link carries the text, the day and the options, and opens them", async () => {
    const from = await shared();
    const link = await from.inputValue("#link");
    assert.ok(link.startsWith(origin + "/#1."), link);
    await from.done();
    const page = await openPage({url: link});
    assert.equal(await page.inputValue("#text"), text);
    assert.equal(await page.inputValue("#date"), "2029-03-14");
    assert.equal(await page.isChecked("#grph"), true);
    assert.equal(await page.inputValue("#option"), "-@");
    assert.equal(await page.isVisible("#message"), false);
    await page.done();
  });

  test("a reload keeps the work", async () => {
    const page = await shared();
    await setText(page, text + "more\n");
    await page.waitForFunction((n) => document.body.dataset.saved === String(n), (text + "more\n").length);
    await page.goto(origin + "/");  // without the fragment: the saved work
    await page.waitForSelector("body[data-words=done]");
    assert.equal(await page.inputValue("#text"), text + "more\n");
    assert.equal(await page.inputValue("#date"), "2029-03-14");
    await page.done();
  });

  for (const [what, fragment, says] of [
    ["damaged", "#1.AAAAbroken", /could not be read/],
    ["cut short", null, /could not be read/],
    ["too large", "#1." + "A".repeat(200000), /too large/],
    ["of no known form", "#hello", /could not be read/],
  ])
    test(`a link ${what} opens the example with a message`, async () => {
      let hash = fragment;
      if (!hash) {
        const from = await shared();
        hash = new URL(await from.inputValue("#link")).hash.slice(0, -8);
        await from.done();
      }
      const page = await openPage({url: origin + "/" + hash});
      assert.match(await page.textContent("#message"), says);
      assert.equal(await page.inputValue("#text"), nativeText(exampleFiles[0]));
      assert.ok(await page.locator("#calendar td[data-date]").count() >= 365);
      await page.done();
    });
});

describe("the download", () => {
  test("a text with Japanese is convert --to-dat's NUBO.DAT, byte for byte", async () => {
    // Kana, half-width kana, and characters that CP932 has twice (NEC's and IBM's rows), whose pair glibc picks.
    const text = "日本語の予定 ｶﾀｶﾅ\n-MD0101\nECHO あけましておめでとう。①Ⅰ№㈱∵≒ⅰ纊～∥－￢\n-E\r\n" +
      "ECHO 全角　空白\n";
    const page = await openPage();
    await setText(page, text);
    const bytes = await downloaded(page);
    assert.deepEqual(bytes, nativeDat(text).bytes);
    assert.match(await page.textContent("#size"), /gets one behind its last line/);
    await page.done();
  });

  test("a character Shift-JIS cannot hold is refused at its line and column, as convert refuses it", async () => {
    const page = await openPage();
    for (const bad of ["😀", "¥", "〜", "¬", "€", "\u0080", "\u241a"]) {
      const text = `Title\n-E\nECHO ok ${bad} ok\n`;
      await setText(page, text);
      const expected = nativeDat(text);
      assert.ok(expected.why, `native convert refuses ${JSON.stringify(bad)}`);
      const where = `${expected.line}, column ${expected.column}: ${expected.why}`;
      assert.ok((await page.textContent("#message")).includes("Line " + where), await page.textContent("#message"));
      let fetched = false;
      page.once("download", () => (fetched = true));
      await page.click("#download");
      await settled(page);
      assert.equal(fetched, false, "nothing is downloaded");
      assert.ok((await page.textContent("#message")).startsWith("Not downloaded: line " + where));
      assert.deepEqual(await page.evaluate(() => [document.activeElement.id, document.activeElement.selectionStart]),
        ["text", text.indexOf(bad)]);
    }
    await page.done();
  });
});

describe("files opened in the page", () => {
  const cases = [
    {name: "empty.dat", bytes: [], says: /This file is empty\. nubo needs at least 3 bytes/},
    {name: "two.dat", bytes: [0x2d, 0x45], says: /holds 2 bytes, fewer than 3/},
    {name: "utf8.dat", bytes: [...Buffer.from("t\r\n-E\r\nECHO 今日は\r\n\x1a\r\n")], says: /UTF-8 text, not Shift-JIS/},
    // Bytes that no table maps, one that only CP932's user area has (F040), and a kana (82A0).
    {name: "binary.dat", bytes: [...Buffer.from("t\r\n-E\r\nECHO "), 0x80, 0x20, 0xa0, 0x20, 0xfd, 0x20, 0x85, 0x40,
      0x20, 0xf0, 0x40, 0x20, 0x82, 0xa0, 0x0d, 0x0a, 0x1a], says: /not Shift-JIS text/},
  ];
  for (const c of cases)
    test(`${c.name}: a message, and the run of its own bytes`, async () => {
      const page = await openPage();
      await page.setInputFiles("#file", {name: c.name, mimeType: "application/octet-stream", buffer: Buffer.from(c.bytes)});
      await page.waitForFunction((name) => document.getElementById("status").textContent.startsWith(name), c.name);
      await settled(page);
      assert.match(await page.textContent("#message"), c.says);
      const file = join(work, c.name);
      writeFileSync(file, Buffer.from(c.bytes));
      await chooseDate(page, "2027-01-01");
      assert.equal(await page.textContent("#show"), nativeRun(file, ["show", "--date", "2027-01-01", "--utf8"]));
      assert.deepEqual((await findingsOf(page)).map((f) => f.code), nativeFindings(file).map((f) => f.code));
      await page.screenshot({path: join(screenshots, "opened-" + c.name + ".png")});
      await page.done();
    });

  // The page reads ASCII itself: the text must be the one convert --to-utf8 gives, or, where convert refuses the
  // file (a line end alone), the bytes as the decoder reads them.
  test("an ASCII file opens as the text convert --to-utf8 gives", async () => {
    const page = await openPage();
    for (const [name, content] of [
      ["marks.dat", "t \\ ~ \t\x1b[0m\x7f\r\n-E\r\nECHO a\x1ab\r\n\x1a\r\n"],
      ["unended.dat", "t\r\n-E\r\nECHO a\r\n\x1a"],
      ["lf.dat", "t\n-E\r\nECHO a\r\n\x1a\r\n"],
    ]) {
      const file = join(work, name);
      writeFileSync(file, Buffer.from(content, "latin1"));
      await page.setInputFiles("#file", file);
      await page.waitForFunction((n) => document.getElementById("status").textContent.startsWith(n), name);
      await settled(page);
      const expected = nativeText(file) ?? content.replace(/\r\n/g, "\n").replace(/^\x1a$/gm, "\u241a end mark");
      assert.equal(await page.inputValue("#text"), expected, name);
    }
    await page.done();
  });

  test("a Shift-JIS file opens as its text, with no message", async () => {
    const page = await openPage();
    const file = join(examples, "pc98", "NUBO.DAT");
    await page.setInputFiles("#file", file);
    await page.waitForFunction(() => document.getElementById("status").textContent.startsWith("NUBO.DAT"));
    await settled(page);
    assert.equal(await page.inputValue("#text"), nativeText(file));
    assert.equal(await page.isVisible("#message"), false);
    await page.done();
  });
});

describe("the calendar", () => {
  test("a colour per key line, not per kind, and error-5 days set apart", async () => {
    const page = await openPage();
    const file = join(work, "colours.DAT");
    writeFileSync(file, "Two weekdays\r\n-D1\r\nECHO Monday\r\n-D5\r\nECHO Friday\r\n-E\r\nECHO else\r\n");
    await page.setInputFiles("#file", file);
    await settled(page);
    await chooseDate(page, "2027-01-01");
    const colour = (date) => page.$eval(`td[data-date="${date}"]`, (td) => getComputedStyle(td).backgroundColor);
    const monday = await colour("2027-01-04");
    const friday = await colour("2027-01-08");
    assert.notEqual(monday, friday, "-D1 and -D5 differ");
    assert.equal(await colour("2027-01-11"), monday);
    // The last section runs into the end of the file: its days end in run-time error 5.
    const failing = await page.$eval('td[data-date="2027-01-05"]', (td) => ({
      fails: td.classList.contains("fails"), outline: getComputedStyle(td).outlineStyle,
      pattern: getComputedStyle(td).backgroundImage,
    }));
    assert.deepEqual({...failing, pattern: failing.pattern.startsWith("repeating-linear-gradient")},
      {fails: true, outline: "solid", pattern: true});
    await page.done();
  });

  for (const [size, viewport] of [["desktop", desktop], ["phone", phone]])
    test(`a click on a day shows its run inside the window (${size})`, async () => {
      const page = await openPage({viewport});
      await chooseDate(page, "2026-06-01");
      for (const date of ["2026-01-01", "2026-12-24"]) {
        if (await page.isVisible("#run-close")) await page.click("#run-close");
        await page.locator(`td[data-date="${date}"]`).scrollIntoViewIfNeeded();
        await page.click(`td[data-date="${date}"]`);
        await settled(page);
        assert.match(await page.textContent("#show"), new RegExp(`on ${date} `));
        const box = await page.$eval("#show", (e) => {
          const r = e.getBoundingClientRect();
          return {top: r.top, bottom: Math.min(r.bottom, r.top + 100), height: innerHeight};
        });
        assert.ok(box.top >= 0 && box.bottom <= box.height, `${date}: the run at ${JSON.stringify(box)}`);
        // The day itself stays in sight, not under the run.
        const day = await page.$eval(`td[data-date="${date}"]`, (td) => td.getBoundingClientRect());
        const run = await page.$eval("#run", (e) => e.getBoundingClientRect());
        assert.ok(day.top >= 0 && (day.bottom <= run.top || day.right <= run.left || day.left >= run.right),
          `${date}: the day at ${JSON.stringify(day)}, the run at ${JSON.stringify(run)}`);
        assert.equal(await page.textContent("#announce"), `The run of ${date} is shown beside the calendar.`);
      }
      await page.screenshot({path: join(screenshots, `day-${size}.png`)});
      await page.done();
    });

  test("keyboard only: Tab to the days, move through days, months and years, Enter shows the run", async () => {
    const page = await openPage();
    await chooseDate(page, "2027-03-15");
    await page.focus("#year-on");
    await page.keyboard.press("Tab");
    for (let i = 0; i < 30 && !(await page.evaluate(() => document.activeElement.dataset.date)); ++i)
      await page.keyboard.press("Tab");
    const focused = () => page.evaluate(() => document.activeElement.dataset.date);
    assert.equal(await focused(), "2027-03-15", "Tab reaches the chosen day");
    const steps = [["ArrowRight", "2027-03-16"], ["ArrowDown", "2027-03-23"], ["ArrowUp", "2027-03-16"],
      ["ArrowLeft", "2027-03-15"], ["End", "2027-03-31"], ["Home", "2027-03-01"], ["PageDown", "2027-04-01"],
      ["End", "2027-04-30"], ["PageUp", "2027-03-30"], ["Shift+PageDown", "2028-03-30"],
      ["Shift+PageUp", "2027-03-30"], ["PageUp", "2027-02-28"]];
    for (const [key, date] of steps) {
      await page.keyboard.press(key);
      await settled(page);
      assert.equal(await focused(), date, key);
    }
    await page.keyboard.press("Enter");
    await settled(page);
    assert.equal(await page.inputValue("#date"), "2027-02-28");
    assert.match(await page.textContent("#show"), /on 2027-02-28 \(Sunday\)/);
    assert.equal(await page.textContent("#announce"), "The run of 2027-02-28 is shown beside the calendar.");
    assert.equal(await focused(), "2027-02-28", "the focus stays on the day");
    await page.done();
  });
});

describe("the page for everyone", () => {
  for (const [locale, lang] of [["en-US", "en"], ["ja-JP", "ja"]])
    for (const colorScheme of ["light", "dark"])
      test(`axe-core finds nothing serious (${lang}, ${colorScheme})`, async () => {
        const page = await openPage({locale, colorScheme});
        await chooseDate(page, "2026-12-01");
        await page.waitForSelector("body[data-labelled='2026']");
        await page.addScriptTag({path: axe});
        const violations = await page.evaluate(async () =>
          (await window.axe.run(document, {resultTypes: ["violations"]})).violations
            .filter((v) => v.impact === "serious" || v.impact === "critical")
            .map((v) => `${v.id}: ${v.nodes.slice(0, 3).map((n) => n.target.join(" ")).join(", ")}`));
        assert.deepEqual(violations, []);
        // The days are buttons named by their date and what runs then.
        const day = await page.$eval('td[data-date="2026-12-25"]', (td) => [td.getAttribute("role"),
          td.getAttribute("aria-label")]);
        assert.equal(day[0], "button");
        assert.match(day[1], /^25M, 2026-12-25 .*-MD1225/);
        await page.done();
      });

  test("dark mode: dark ground, light text, the key colours dark too", async () => {
    const light = await openPage();
    const page = await openPage({colorScheme: "dark"});
    const look = (p) => p.evaluate(() => {
      const rgb = (c) => c.match(/\d+/g).slice(0, 3).map(Number);
      const lum = ([r, g, b]) => (0.2126 * r + 0.7152 * g + 0.0722 * b) / 255;
      return {
        ground: lum(rgb(getComputedStyle(document.documentElement).backgroundColor)),
        text: lum(rgb(getComputedStyle(document.body).color)),
        day: lum(rgb(getComputedStyle(document.querySelector("#calendar td[data-line]")).backgroundColor)),
        editor: lum(rgb(getComputedStyle(document.querySelector(".editor")).backgroundColor)),
      };
    });
    const dark = await look(page);
    assert.ok(dark.ground < 0.15 && dark.editor < 0.15 && dark.text > 0.8 && dark.day < 0.45, JSON.stringify(dark));
    const bright = await look(light);
    assert.ok(bright.ground > 0.9 && bright.day > 0.6, JSON.stringify(bright));
    await page.screenshot({path: join(screenshots, "desktop-en-dark.png"), fullPage: true});
    await light.done();
    await page.done();
  });

  for (const [size, viewport] of [["desktop", desktop], ["phone", phone]])
    for (const [locale, lang] of [["en-US", "en"], ["ja-JP", "ja"]])
      test(`from file:// on a ${size} in ${lang}: no sideways scroll`, async () => {
        const page = await openPage({url: pathToFileURL(join(site, "index.html")).href, viewport, locale});
        assert.match(await page.textContent("#show"), /keys tried:|探すキー/);
        assert.ok(await page.locator("#calendar td[data-date]").count() >= 365);
        const width = await page.evaluate(() => document.documentElement.scrollWidth);
        assert.ok(width <= viewport.width, `the page is ${width} pixels wide on a ${viewport.width}-pixel window`);
        await page.screenshot({path: join(screenshots, `${size}-${lang}.png`), fullPage: true});
        await page.done();
      });

  test("the end mark and the language button's 日本語 are drawn from the page's own fonts, made before the first frame",
    async () => {
      const page = await openPage();
      const faces = await page.evaluate(() => [...document.fonts].map((f) => [f.family.replace(/"/g, ""), f.status,
        f.unicodeRange]));
      assert.deepEqual(faces, [["NUBO end mark", "loaded", "U+241A"], ["NUBO language button", "loaded", "U+0-10FFFF"],
        ["NUBO sans", "loaded", "U+0-10FFFF"], ["NUBO mono", "loaded", "U+0-10FFFF"]]);
      // Their glyphs, not the boxes of a font without them: each face's own advances (0.6 em, 1 em).
      const widths = await page.evaluate(() => {
        const context = document.createElement("canvas").getContext("2d");
        context.font = '100px "NUBO end mark"';
        const mark = [context.measureText("\u241a").width, context.measureText("\u241a\u241a").width];
        context.font = '100px "NUBO language button"';
        return [...mark, context.measureText("日本語").width].map(Math.round);
      });
      assert.deepEqual(widths, [60, 120, 300]);
      // The button's face only while it says 日本語; the page in Japanese is in the system's Japanese fonts.
      const family = () => page.evaluate(() => getComputedStyle(document.getElementById("language")).fontFamily);
      assert.match(await family(), /^"NUBO language button"/);
      await page.click("#language");
      await page.waitForFunction(() => document.documentElement.lang === "ja");
      assert.doesNotMatch(await family(), /NUBO language button/);
      await page.done();
    });

  test("each text is drawn in one font: in English the page's own, in Japanese a Japanese one for its Latin letters too",
    async () => {
      // The fonts that each text is drawn with, as the browser reports them (this machine's: IPA Gothic for Japanese).
      const fontsOf = async (page, selectors) => {
        const cdp = await page.context().newCDPSession(page);
        await cdp.send("DOM.enable");
        await cdp.send("CSS.enable");
        const {root} = await cdp.send("DOM.getDocument");
        const drawn = {};
        for (const selector of selectors) {
          const {nodeId} = await cdp.send("DOM.querySelector", {nodeId: root.nodeId, selector});
          drawn[selector] = (await cdp.send("CSS.getPlatformFontsForNode", {nodeId})).fonts;
        }
        return drawn;
      };
      // A heading of Latin letters and kana, the key reference's words and its code (the code font), a bold heading.
      const selectors = ["h1", ".keys dd", ".keys dt code", "h2"];
      const english = await openPage();
      const latin = await fontsOf(english, selectors);
      await english.done();
      const page = await openPage({locale: "ja-JP"});
      const japanese = await fontsOf(page, selectors);
      await page.done();
      const names = (fonts) => fonts.map((font) => font.familyName).join(", ");
      for (const selector of selectors) {
        assert.equal(japanese[selector].length, 1, `${selector} in Japanese: ${names(japanese[selector])}`);
        assert.equal(latin[selector].length, 1, `${selector} in English: ${names(latin[selector])}`);
        // In English none of the system's: the page's own fonts, which it carries.
        assert.ok(latin[selector][0].isCustomFont, `${selector} in English: ${names(latin[selector])}`);
        assert.ok(!japanese[selector][0].isCustomFont, `${selector} in Japanese: ${names(japanese[selector])}`);
      }
    });

  test("from file:// without its wasm script the page says that nubocheck did not start", async () => {
    const folder = join(work, "no-wasm");
    cpSync(site, folder, {recursive: true});
    rmSync(join(folder, "nubocheck-wasm.js"));
    const context = await browser.newContext({viewport: desktop});
    const page = await context.newPage();
    await page.goto(pathToFileURL(join(folder, "index.html")).href);
    await page.waitForFunction(() => document.getElementById("status").textContent.includes("did not start"));
    assert.match(await page.textContent("#status"), /nubocheck-wasm\.js is missing/);
    await context.close();
  });

  test("nothing is fetched but the page's own files", () => {
    const own = new Set(["", "index.html", "previewer.js", "previewer.css", "words-worker.js", "nubocheck.js", "nubocheck.wasm",
      "nubocheck-wasm.js", "examples.js"]);
    const elsewhere = requests.filter((url) => {
      const u = new URL(url);
      if (u.protocol === "file:") return !own.has(basename(u.pathname));
      if (u.protocol === "blob:" || u.protocol === "data:") return false;
      return u.origin !== origin || !own.has(basename(u.pathname));
    });
    assert.deepEqual(elsewhere, []);
  });
});
