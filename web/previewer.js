//# allFunctionsCalledOnLoad
// The previewer: an editor for NUBO.DAT around nubocheck (nubocheck.js, built
// from NUBO's own core). Every change of the text runs lint, explain, year and
// show on the NUBO.DAT that convert --to-dat makes of it, in the page's memory.
// (The first line: V8's hint that the page calls this script's functions as
// it starts, so that they are compiled on a background thread beforehand.)
"use strict";
(() => {
  const $ = (id) => document.getElementById(id);
  const readLimit = 10240;  // nubo reads no byte past this one
  const linkLimit = 100000;  // characters of a link's fragment taken at most
  const textLimit = 4 << 20;  // characters a link may unpack to
  const saved = "nubo-previewer";

  // The page's words in Japanese; the English ones are those of index.html
  // (data-t) and of the functions below.
  const ja = {
    title: "NUBO プレビューアー",
    howto: "1 行目にタイトル、次に -D1（毎週月曜日）のようなキーの行、その下にコマンドを書いてください。" +
      "どの日にそれが実行されるか、カレンダーがすぐに示します。できたら NUBO.DAT をダウンロードします。",
    privacy: "NUBO のコアがこのページの中で動きます。入力した文字も開いたファイルもどこにも送られません。",
    write: "NUBO.DAT", example: "例", open: "ファイルを開く…", download: "NUBO.DAT をダウンロード",
    copyLink: "リンクをコピー", starting: "nubocheck を起動しています…", findings: "lint の指摘",
    reference: "キー",
    referenceIntro: "キーの行はキーで始まります。1 行目はタイトルです。今日に合う最初のキーが選ばれ、" +
      "より細かい種類が優先されます。",
    keyMD: "月日：12 月 25 日", keyMW: "月・その月の第何週（1〜5）・曜日（0 日曜〜6 土曜）：5 月の第 2 日曜日",
    keyD: "曜日：毎週月曜日", keyE: "既定のセクション（ほかに合うものがないとき）",
    keyA: "GRPH キーを押している間の代わりのセクション",
    referenceLines: "セクションの中では ' で始まる行はコメント、-S はその場でコマンドを実行、" +
      "それ以外の行は NUBO.BAT に書かれます。- で始まる行がセクションを終えます。最後のセクションには" +
      "^Z の行（エディターでは ␚ end mark の行）が要ります。",
    docs: "詳しくは：", docsData: "NUBO.DAT のすべての規則", docsCheck: "nubocheck",
    year: "1 年間", yearLabel: "年", yearBack: "前の年", yearOn: "次の年",
    yearHint: "日をクリックするか、矢印キー・Home/End・PageUp/PageDown（Shift で 1 年）で移動して Enter を押します。",
    run: "その日の実行", close: "閉じる", day: "日付", grph: "GRPH を押している", commandLine: "コマンドライン",
    none: "（なし）", words: "キーの意味", wordsNone: "この nubocheck はキーを言葉で説明できません。",
    line: "行", key: "キー", meaning: "意味", next: "次の日", nextDays: "各キーの次の日",
  };
  const en = {};
  const messages = {
    en: {
      ready: (ms) => `Ready in ${ms} ms.`,
      size: (bytes) => `${bytes} of the ${readLimit} bytes nubo reads.`,
      past: (line) => `From line ${line} on, the text lies past byte ${readLimit}: nubo never reads it (dimmed).`,
      refused: (line, column, why) => `Line ${line}, column ${column}: ${why}. The preview shows a ? in its ` +
        "place; NUBO.DAT cannot be downloaded until it is changed.",
      notDownloaded: (line, column, why) => `Not downloaded: line ${line}, column ${column}: ${why}.`,
      downloaded: (bytes, errors) => `NUBO.DAT downloaded: ${bytes} bytes, Shift-JIS with CR LF and the end mark.` +
        (errors ? ` lint finds ${errors} error${errors === 1 ? "" : "s"} in it.` : ""),
      endMarkAdded: "The text has no end-mark line: NUBO.DAT gets one behind its last line.",
      asRead: (name) => `${name} is shown as nubo reads its bytes until you change the text; then the preview ` +
        "and the download are the Shift-JIS NUBO.DAT of the text.",
      opened: (name, bytes) => `${name}: ${bytes} bytes opened.`,
      empty: "This file is empty. nubo needs at least 3 bytes: every run ends with its invalid-file message " +
        "(NUBO.DATが不正です。) and leaves NUBO.BAT untouched.",
      short: (n) => `This file holds ${n} byte${n === 1 ? "" : "s"}, fewer than 3: every run ends with nubo's ` +
        "invalid-file message (NUBO.DATが不正です。) and leaves NUBO.BAT untouched.",
      utf8: "This file is UTF-8 text, not Shift-JIS: nubo writes its bytes as they are, so the Japanese comes out " +
        "garbled on a PC-98 or a Japanese Windows console. Download NUBO.DAT makes a Shift-JIS data file of it.",
      notSjis: "This file is not Shift-JIS text: some of its bytes are no Shift-JIS character. nubo copies them as " +
        "they are; in the text each such byte shows as \uFFFD.",
      linkDamaged: "The link's text could not be read (the link is damaged or cut short): the example is shown.",
      linkTooLarge: "The link is too large to open: the example is shown.",
      linkCopied: "Link copied: it holds the text, the day and the options, and sends nothing to a server.",
      linkShown: "The link is below: copy it from there.",
      linkTooLong: "The text is too large to travel in a link.",
      noCore: (why) => `nubocheck did not start in this browser: ${why}`,
      failed: (why) => `nubocheck failed: ${why}`,
      tookMs: (ms) => `Checked in ${ms} ms.`,
      findingAt: (f) => f.line === null ? "" : `Line ${f.line}, column ${f.column}: `,
      noFindings: "lint finds nothing to report.",
      never: "never",
      dayLabel: (date, what) => `${date}: ${what}`,
      noSection: "no section applies",
      fails: "ends in run-time error 5",
      lineOf: (key, line) => `${key} (line ${line})`,
      announce: (date) => `The run of ${date} is shown beside the calendar.`,
      months: null, weekdays: null,
      weekdayNames: ["Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"],
    },
    ja: {
      ready: (ms) => `${ms} ミリ秒で準備ができました。`,
      size: (bytes) => `nubo が読む ${readLimit} バイトのうち ${bytes} バイト。`,
      past: (line) => `${line} 行目から先は ${readLimit} バイトを超えています。nubo は読みません（薄く表示）。`,
      refused: (line, column, why) => `${line} 行 ${column} 桁：${why}。プレビューではそこを ? にしています。` +
        "直すまで NUBO.DAT はダウンロードできません。",
      notDownloaded: (line, column, why) => `ダウンロードしませんでした：${line} 行 ${column} 桁：${why}。`,
      downloaded: (bytes, errors) => `NUBO.DAT をダウンロードしました：${bytes} バイト、シフト JIS・CR LF・` +
        "最後に ^Z の行。" + (errors ? `lint はエラーを ${errors} 件見つけています。` : ""),
      endMarkAdded: "テキストに ^Z の行（␚ end mark）がありません。NUBO.DAT では最後の行の後ろに入れます。",
      asRead: (name) => `テキストを変えるまでは ${name} のバイトを nubo が読むとおりに示します。変えた後は、` +
        "プレビューもダウンロードもそのテキストのシフト JIS の NUBO.DAT です。",
      opened: (name, bytes) => `${name}：${bytes} バイトを開きました。`,
      empty: "このファイルは空です。nubo には 3 バイト以上必要です。どの実行も「NUBO.DATが不正です。」で終わり、" +
        "NUBO.BAT はそのままです。",
      short: (n) => `このファイルは ${n} バイトで、3 バイトに足りません。どの実行も「NUBO.DATが不正です。」で終わり、` +
        "NUBO.BAT はそのままです。",
      utf8: "このファイルはシフト JIS ではなく UTF-8 のテキストです。nubo はバイトをそのまま書くので、PC-98 や日本語の " +
        "Windows コンソールでは日本語が化けます。「NUBO.DAT をダウンロード」でシフト JIS のファイルになります。",
      notSjis: "このファイルはシフト JIS のテキストではありません。シフト JIS の文字でないバイトがあります。nubo は" +
        "それをそのまま写します。テキストではそのバイトを \uFFFD で示します。",
      linkDamaged: "リンクのテキストを読めませんでした（壊れているか途中で切れています）。例を表示します。",
      linkTooLarge: "リンクが大きすぎて開けません。例を表示します。",
      linkCopied: "リンクをコピーしました。テキスト・日付・設定を含み、サーバーには何も送りません。",
      linkShown: "リンクを下に表示しました。そこからコピーしてください。",
      linkTooLong: "テキストが大きすぎてリンクに入りません。",
      noCore: (why) => `このブラウザーでは nubocheck が起動しませんでした：${why}`,
      failed: (why) => `nubocheck が失敗しました：${why}`,
      tookMs: (ms) => `${ms} ミリ秒で確認しました。`,
      findingAt: (f) => f.line === null ? "" : `${f.line} 行 ${f.column} 桁：`,
      noFindings: "lint の指摘はありません。",
      never: "来ない",
      dayLabel: (date, what) => `${date}：${what}`,
      noSection: "合うセクションなし",
      fails: "実行時エラー 5 で終わる",
      lineOf: (key, line) => `${key}（${line} 行目）`,
      announce: (date) => `${date} の実行をカレンダーの横に示しました。`,
      months: ["1月", "2月", "3月", "4月", "5月", "6月", "7月", "8月", "9月", "10月", "11月", "12月"],
      weekdays: ["日", "月", "火", "水", "木", "金", "土"],
      weekdayNames: ["日曜日", "月曜日", "火曜日", "水曜日", "木曜日", "金曜日", "土曜日"],
    },
  };

  let language = "en";
  let core = null;
  let opened = null;  // {name, bytes}: a file shown as its own bytes until the text changes
  let known = null;  // {text, bytes}: a text whose NUBO.DAT is known (a bundled example, an opened file)
  let last = {findings: [], words: null, bytes: new Uint8Array(), refusal: null};
  let shownYear = "";
  let pending = 0;
  let nextStale = true;
  let saveTimer = 0;

  const say = (key, ...args) => {
    const value = messages[language][key];
    return typeof value === "function" ? value(...args) : value;
  };

  function message(text) {
    $("message").textContent = text;
    $("message").hidden = !text;
  }

  function isoDate(d) {
    const pad = (n, w) => String(n).padStart(w, "0");
    return `${pad(d.getFullYear(), 4)}-${pad(d.getMonth() + 1, 2)}-${pad(d.getDate(), 2)}`;
  }

  // --- nubocheck -----------------------------------------------------------

  // One nubocheck command line; its standard output and errors as text.
  const run = (args) => core.nuboRun(args);

  const localeFor = (lang) => (lang === "ja" ? "ja_JP.UTF-8" : "C.UTF-8");

  // The characters that go to Shift-JIS and come back as themselves, from the
  // encoder that convert uses (cp932_table.js in nubocheck.js).
  function safeCharacters() {
    if (!core.nuboSafe) {
      const oneWay = new Set((core.nuboCp932 ? core.nuboCp932.extras : []).map((e) => e[0]));
      core.nuboSafe = new Set([...core.nuboCp932Table().keys()].filter((c) => !oneWay.has(c)));
    }
    return core.nuboSafe;
  }

  // NUBO.DAT's bytes as convert --to-dat makes them of the text; a text it
  // refuses is converted with a ? for each character it cannot take.
  function datBytes(text) {
    const convert = (t) => {
      core.FS.writeFile("edit.txt", t);
      const result = run(["convert", "--to-dat", "--force", "edit.txt", "NUBO.DAT"]);
      const refused = /^nubocheck: edit\.txt:(\d+):(\d+): (.*)$/m.exec(result.err);
      if (refused) return {refusal: {line: Number(refused[1]), column: Number(refused[2]), why: refused[3]}};
      return {bytes: core.FS.readFile("NUBO.DAT"), endMarkAdded: /no end-mark line/.test(result.err)};
    };
    const first = convert(text);
    if (!first.refusal) return first;
    const safe = safeCharacters();
    let cleaned = "";
    for (const c of text) cleaned += c === "\n" || (safe.has(c.codePointAt(0)) && c !== "\r") ? c : "?";
    const second = convert(cleaned);
    return {...second, refusal: first.refusal, bytes: second.bytes || new Uint8Array()};
  }

  // --- the editor ----------------------------------------------------------

  const text = $("text");
  const lineHeight = parseFloat(getComputedStyle(text).lineHeight) || 21;
  let lines = [""];
  let pastAt = null;  // {line, column} (0-based) of the first byte nubo does not read

  // Where byte 10240 of NUBO.DAT lies in the text: lines are the same, each
  // ends in CR LF, a character takes one byte (ASCII, half-width kana) or two.
  function findPast(bytes) {
    if (bytes.length <= readLimit) return null;
    let start = 0;
    let line = 0;
    for (let i = 0; i < bytes.length; ++i)
      if (bytes[i] === 0x0a) {
        if (i >= readLimit) break;
        start = i + 1;
        ++line;
      }
    if (line >= lines.length) return {line: lines.length, column: 0};
    if (lines[line] === "\u241a end mark") return {line: line + 1, column: 0};
    let left = readLimit - start;
    let column = 0;
    for (const c of lines[line]) {
      if (left <= 0) break;
      const code = c.codePointAt(0);
      left -= code < 0x80 || (code >= 0xff61 && code <= 0xff9f) ? 1 : 2;
      column += c.length;
    }
    return {line, column};
  }

  function colourOf(line) {
    const at = keyColours.get(line);
    return at === undefined ? "" : `var(--key${at % palette})`;
  }

  // The lines in view, drawn over the text area: the findings' marks, the
  // keys' words after their lines, the bytes nubo never reads veiled.
  // The text area's scroll and size, read before an update changes the page
  // (a read after it would lay out the whole page once more).
  const view = {top: 0, left: 0, height: 0};
  function measure() {
    view.top = text.scrollTop;
    view.left = text.scrollLeft;
    view.height = text.clientHeight;
  }

  function drawOverlay() {
    const top = view.top;
    const first = Math.max(0, Math.floor(top / lineHeight) - 2);
    const count = Math.ceil(view.height / lineHeight) + 4;
    const byLine = new Map();
    for (const f of last.findings) if (f.line !== null) byLine.set(f.line, [...(byLine.get(f.line) || []), f]);
    const words = new Map((last.words?.sections || []).map((s) => [s.line, s]));
    const overlay = document.createDocumentFragment();
    const gutter = document.createDocumentFragment();
    for (let i = first; i < Math.min(lines.length, first + count); ++i) {
      const row = document.createElement("div");
      row.style.top = `${i * lineHeight}px`;
      const found = byLine.get(i + 1) || [];
      const severity = found.some((f) => f.severity === "error") ? "error" : found.length ? "warning" : "";
      const content = lines[i];
      const veiled = pastAt && (i > pastAt.line || i === pastAt.line) ? (i > pastAt.line ? 0 : pastAt.column) : -1;
      const shown = document.createElement("span");
      shown.className = "t" + (severity ? " " + severity : "");
      if (veiled >= 0) {
        shown.append(content.slice(0, veiled));
        const veil = document.createElement("span");
        veil.className = "past";
        veil.textContent = content.slice(veiled) || " ";
        shown.append(veil);
      } else {
        shown.textContent = content;
      }
      row.append(shown);
      const note = words.get(i + 1);
      if (note || found.length) {
        const aside = document.createElement("span");
        aside.className = "note" + (found.length ? " " + severity : "");
        aside.textContent = found.length ? found[0].message : note.meaning;
        if (!found.length) aside.lang = last.words.language || language;
        row.append(aside);
      }
      overlay.append(row);
      const number = document.createElement("div");
      number.style.top = `${i * lineHeight}px`;
      number.textContent = i + 1;
      if (severity) number.className = severity;
      const colour = colourOf(i + 1);
      if (colour) number.style.borderRightColor = colour;
      gutter.append(number);
    }
    $("overlay").replaceChildren(overlay);
    $("overlay").style.transform = `translate(${-view.left}px, ${-top}px)`;
    $("gutter").replaceChildren(gutter);
    $("gutter").style.transform = `translateY(${-top}px)`;
  }

  function goTo(line, column = 1) {
    let at = 0;
    for (let i = 0; i < line - 1 && i < lines.length; ++i) at += lines[i].length + 1;
    at += Math.max(0, [...(lines[line - 1] || "")].slice(0, column - 1).join("").length);
    text.focus();
    text.setSelectionRange(at, at);
    const wanted = (line - 1) * lineHeight;
    if (wanted < text.scrollTop || wanted > text.scrollTop + text.clientHeight - lineHeight)
      text.scrollTop = Math.max(0, wanted - text.clientHeight / 3);
    measure();
    drawOverlay();
  }

  let findingsShown = "";
  function showFindings() {
    const shown = JSON.stringify(last.findings) + language;
    if (shown === findingsShown) return;
    findingsShown = shown;
    const list = $("findings");
    list.replaceChildren();
    if (!last.findings.length) {
      const item = document.createElement("li");
      item.className = "nothing";
      item.textContent = say("noFindings");
      list.append(item);
    }
    for (const f of last.findings) {
      const item = document.createElement("li");
      item.className = `finding ${f.severity}`;
      item.dataset.line = f.line ?? "";
      item.dataset.column = f.column ?? "";
      item.dataset.code = f.code;
      const where = document.createElement(f.line === null ? "span" : "button");
      where.textContent = say("findingAt", f);
      if (f.line !== null) {
        where.type = "button";
        where.addEventListener("click", () => goTo(f.line, f.column));
      }
      const what = document.createElement("span");
      what.textContent = `${f.severity} (${f.code}): ${f.message}` + (f.hint ? ` — ${f.hint}` : "");
      item.append(where, what);
      list.append(item);
    }
  }

  // --- the keys in words ---------------------------------------------------

  function showWords() {
    const body = $("words").tBodies[0];
    body.replaceChildren();
    const words = last.words;
    $("words-none").hidden = !!words;
    $("words").hidden = !words;
    $("other-days").textContent = words?.other_days || "";
    if (!words) return;
    const lang = words.language || language;
    for (const s of words.sections) {
      const row = body.insertRow();
      row.dataset.line = s.line;
      const line = document.createElement("th");
      line.scope = "row";
      const jump = document.createElement("button");
      jump.type = "button";
      jump.textContent = s.line;
      jump.addEventListener("click", () => goTo(s.line));
      line.append(jump);
      const colour = colourOf(s.line);
      if (colour) line.style.borderLeftColor = colour;
      row.append(line);
      const key = row.insertCell();
      key.innerHTML = "<code></code>";
      key.firstChild.textContent = s.key;
      const meaning = row.insertCell();
      meaning.className = "meaning";
      meaning.lang = lang;
      meaning.textContent = s.meaning + (s.never ? ` (${s.never})` : "");
      const next = row.insertCell();
      if (s.next) {
        const day = document.createElement("button");
        day.type = "button";
        day.textContent = s.next;
        day.addEventListener("click", () => chooseDay(s.next, {reveal: true}));
        next.append(day);
      } else {
        next.textContent = say("never");
      }
    }
  }

  // --- the calendar --------------------------------------------------------

  const palette = 10;
  let keyColours = new Map();  // key line -> its colour's number

  function dayLabel(cell) {
    const line = Number(cell.dataset.line);
    const section = last.words?.sections.find((s) => s.line === line);
    let what = cell.title.replace(/^[0-9-]+: /, "");
    if (section) what = say("lineOf", section.key, section.line) + " — " + section.meaning +
      (cell.classList.contains("fails") ? ", " + say("fails") : "");
    else if (!cell.dataset.line) what = say("noSection");
    // The page's own names (a first Intl.DateTimeFormat took 5 ms of the year's drawing).
    const weekday = messages[language].weekdayNames[new Date(cell.dataset.date + "T12:00:00").getDay()];
    return say("dayLabel", `${cell.textContent}, ${cell.dataset.date} ${weekday}`, what);
  }

  let yearShown = "";  // the year --html and language drawn: the same again redraws nothing
  function showYear() {
    shownYear = $("year").value;
    const result = run(["year", "--html", $("year").value, "NUBO.DAT"]);
    phase("year --html");
    if (result.out + language === yearShown && $("calendar").firstChild) {
      markChosen();
      return;
    }
    yearShown = result.out + language;
    if (result.code !== 0) {
      $("calendar").textContent = result.err;
      return;
    }
    // The page's style and its calendar, the days made buttons in the same
    // parse (no work per day afterwards).
    const html = result.out;
    let style = $("year-style");
    if (!style) {
      style = document.createElement("style");
      style.id = "year-style";
      document.head.prepend(style);  // the page's own rules come after, and win
    }
    style.textContent = html.slice(html.indexOf("<style>") + 7, html.indexOf("</style>"));
    const body = html.slice(html.indexOf('<section class="nubo-year"'), html.lastIndexOf("</section>") + 10);
    const year = document.createElement("template");
    year.innerHTML = body.replace(/<td (class="[^"]*" data-date=)/g, '<td role="button" tabindex="-1" $1');
    const months = messages[language].months;
    const weekdays = messages[language].weekdays;
    if (months) {
      year.content.querySelectorAll("caption").forEach((c, i) => (c.textContent = months[i]));
      year.content.querySelectorAll("thead tr").forEach((r) =>
        r.querySelectorAll("th").forEach((th, i) => (th.textContent = weekdays[i])));
    }
    // One colour per key line, in the order of the lines.
    const used = [...new Set([...body.matchAll(/data-line="(\d+)"/g)].map((m) => Number(m[1])))];
    keyColours = new Map(used.sort((a, b) => a - b).map((line, i) => [line, i]));
    $("key-colours").textContent = [...keyColours.keys()].map((line) =>
      `#calendar [data-line="${line}"] { --day: ${colourOf(line)}; }`).join("\n");
    $("calendar").replaceChildren(year.content);
    markChosen();
    if (last.words) labelDays();
  }

  // Each day's name for a screen reader (its date, key and meaning), given
  // after the calendar is drawn so that the first sight of it waits for none.
  let labelling = 0;
  function labelDays() {
    cancelIdleCallback(labelling);
    labelling = requestIdleCallback(() => {
      for (const cell of $("calendar").querySelectorAll("td[data-date]")) cell.setAttribute("aria-label", dayLabel(cell));
      document.body.dataset.labelled = $("year").value;
    }, {timeout: 300});
  }

  function markChosen() {
    const date = $("date").value;
    let focusable = null;
    for (const cell of $("calendar").querySelectorAll("td[data-date]")) {
      const chosen = cell.dataset.date === date;
      cell.classList.toggle("chosen", chosen);
      cell.setAttribute("aria-pressed", chosen ? "true" : "false");
      cell.tabIndex = -1;
      if (chosen) focusable = cell;
    }
    focusable = focusable || $("calendar").querySelector("td[data-date]");
    if (focusable) focusable.tabIndex = 0;
  }

  // Japanese runs of a text in spans marked lang="ja", so that they are read
  // and drawn as Japanese in an English page.
  function withJapanese(element, content) {
    element.replaceChildren();
    if (language === "ja") {
      element.textContent = content;
      return;
    }
    const parts = content.split(/([\u3000-\u30ff\u3400-\u9fff\uff00-\uffef]+)/);
    parts.forEach((part, i) => {
      if (i % 2 === 0) {
        element.append(part);
      } else {
        const span = document.createElement("span");
        span.lang = "ja";
        span.textContent = part;
        element.append(span);
      }
    });
  }

  function showDay() {
    const args = ["show", "--date", $("date").value];
    if ($("grph").checked) args.push("--grph");
    if ($("option").value) args.push($("option").value);
    const result = run([...args, "--utf8", "NUBO.DAT"]);
    const shown = result.code === 0 ? result.out : result.err;
    if (shown !== $("show").textContent) withJapanese($("show"), shown);
    markChosen();
    nextStale = true;
    if ($("next-view").open) showNext();
  }

  function showNext() {
    if (!core || !nextStale) return;
    nextStale = false;
    const next = run(["next", "-n", "3", "--from", $("date").value, "--color=never", "--utf8", "NUBO.DAT"]);
    withJapanese($("next"), next.out || next.err);
  }

  const phone = matchMedia("(max-width: 48rem)");

  // The chosen day; reveal: the run is brought into the window (on a phone,
  // over the calendar's foot) and announced.
  function chooseDay(date, {focus = false, reveal = false} = {}) {
    $("date").value = date;
    const year = String(Number(date.slice(0, 4)));
    if (year !== $("year").value || shownYear !== year) {
      $("year").value = year;
      showYear();
    }
    showDay();
    laterWords();
    if (focus) $("calendar").querySelector(`td[data-date="${date}"]`)?.focus();
    if (reveal) {
      if (phone.matches) {
        // The run over the window's foot, the day kept in sight above it.
        $("run").classList.add("sheet");
        const cell = $("calendar").querySelector(`td[data-date="${date}"]`);
        const above = innerHeight - $("run").offsetHeight;
        const bottom = cell ? cell.getBoundingClientRect().bottom : 0;
        if (bottom > above) scrollBy(0, bottom - above + 8);
      } else {
        $("run").scrollIntoView({block: "nearest"});
      }
      $("announce").textContent = say("announce", date);
    }
    save();
  }

  // --- every change --------------------------------------------------------

  function warningFor(bytes) {
    if (bytes.length === 0) return say("empty");
    if (bytes.length < 3) return say("short", bytes.length);
    if (bytes.every((b) => b < 0x80)) return "";
    try {
      new TextDecoder("utf-8", {fatal: true}).decode(bytes);
      return say("utf8");
    } catch (e) {
      // not UTF-8: see whether it is Shift-JIS
    }
    try {
      new TextDecoder("shift_jis", {fatal: true}).decode(bytes);
      return "";
    } catch (e) {
      return say("notSjis");
    }
  }

  // The keys in words (nubocheck explain), from the chosen day; none from a
  // nubocheck that cannot say them.
  function explainArgs() {
    return ["explain", "--json", "--date", $("date").value, ...($("grph").checked ? ["--grph"] : []), "NUBO.DAT"];
  }

  function takeWords(result) {
    try {
      last.words = result.code === 0 || result.code === 1 ? JSON.parse(result.out) : null;
    } catch (e) {
      last.words = null;
    }
  }

  function wordsShown(started) {
    showWords();
    drawOverlay();
    labelDays();
    document.body.dataset.wordsMs = (performance.now() - started).toFixed(1);
    document.body.dataset.words = "done";
  }

  // A served page reads the keys out in a worker (words-worker.js), one
  // request at a time, the last one asked for next; a page from file:// can
  // start no worker and does it itself after the frame that shows the rest,
  // while the typing goes on only once it pauses.
  let worker;  // started with the first words, after the first result
  function wordsWorker() {
    if (worker === undefined) {
      try {
        worker = location.protocol === "file:" ? null : new Worker("words-worker.js");
      } catch (e) {
        worker = null;
      }
    }
    return worker;
  }
  let asked = 0;
  let answering = false;
  let again = false;
  let wordsTimer = 0;
  let lastChange = 0;
  function laterWords() {
    document.body.dataset.words = "pending";
    if (wordsWorker()) {
      if (answering) {
        again = true;
        return;
      }
      answering = true;
      const id = ++asked;
      const started = performance.now();
      worker.onmessage = ({data}) => {
        answering = false;
        if (again) {
          again = false;
          laterWords();
          return;
        }
        if (data.id !== id) return;
        takeWords(data);
        wordsShown(started);
      };
      worker.onerror = () => {
        worker = null;  // the page does it itself from now on
        answering = false;
        laterWords();
      };
      worker.postMessage({id, bytes: last.bytes, args: explainArgs(), lang: localeFor(language)});
      return;
    }
    clearTimeout(wordsTimer);
    const wait = performance.now() - lastChange < 400 ? 400 : 0;
    wordsTimer = setTimeout(() => requestAnimationFrame(() => setTimeout(() => {
      const started = performance.now();
      takeWords(run(explainArgs()));
      wordsShown(started);
    })), wait);
  }

  // Where an update's time goes, for bench/web: milliseconds per step.
  let phases = {};
  let phaseStart = 0;
  const phase = (name) => {
    const now = performance.now();
    if (name) phases[name] = Number((now - phaseStart).toFixed(1));
    phaseStart = now;
  };

  // The first result is seen when the frame after it is drawn (from the start
  // of navigation), before the year is drawn in the frame after that.
  let firstStamped = false;
  function stampFirstResult() {
    if (firstStamped) return;
    firstStamped = true;
    requestAnimationFrame(() => setTimeout(() => {
      document.body.dataset.firstResultAt = performance.now().toFixed(1);
      $("status").textContent = say("ready", performance.now().toFixed(0));
    }));
  }

  function update() {
    pending = 0;
    if (!core) return;
    const started = performance.now();
    phases = {};
    phase();
    measure();
    lines = text.value.split("\n");
    phase("text");
    try {
      if (opened) {
        core.FS.writeFile("NUBO.DAT", opened.bytes);
        last.bytes = opened.bytes;
        last.refusal = null;
        last.endMarkAdded = false;
      } else if (known && known.text === text.value) {
        core.FS.writeFile("NUBO.DAT", known.bytes);
        last.bytes = known.bytes;
        last.refusal = null;
        last.endMarkAdded = false;
      } else {
        known = null;
        const made = datBytes(text.value);
        last.bytes = made.bytes;
        last.refusal = made.refusal || null;
        last.endMarkAdded = !!made.endMarkAdded;
        core.FS.writeFile("NUBO.DAT", made.bytes);
      }
      phase("convert");
      const lint = run(["lint", "--json", "NUBO.DAT"]);
      try {
        last.findings = JSON.parse(lint.out);
      } catch (e) {
        last.findings = [];
      }
      phase("lint");
      pastAt = opened ? null : findPast(last.bytes);
      // The first sight of the page: the text, its findings and the day's
      // run in this frame, the year in the next.
      const first = !yearShown;
      if (!first) {
        showYear();
        phase("year");
      }
      showDay();
      phase("show");
      showFindings();
      drawOverlay();
      phase("draw");
      if (first) {
        stampFirstResult();
        requestAnimationFrame(() => setTimeout(() => {
          const started = performance.now();
          // The day's field becomes a date field only now: the browser builds
          // one from the locale's date format, some milliseconds of the first
          // sight otherwise (its value, YYYY-MM-DD, is the same in both).
          $("date").type = "date";
          phase();
          showYear();
          phases.year = Number((performance.now() - started).toFixed(1));
          document.body.dataset.phases = JSON.stringify(phases);
          requestAnimationFrame(() => setTimeout(() => (document.body.dataset.yearAt = performance.now().toFixed(1))));
          laterWords();
        }));
      } else {
        laterWords();
      }
      const notes = [];
      if (opened) notes.push(opened.warning, say("asRead", opened.name));
      if (last.refusal) notes.push(say("refused", last.refusal.line, last.refusal.column, last.refusal.why));
      if (pastAt) notes.push(say("past", pastAt.line + 1));
      message(notes.filter(Boolean).join(" "));
      $("size").textContent = say("size", last.bytes.length) + (last.endMarkAdded ? " " + say("endMarkAdded") : "");
    } catch (e) {
      message(say("failed", e.message || e));
    }
    const took = performance.now() - started;
    document.body.dataset.updateMs = took.toFixed(1);
    document.body.dataset.phases = JSON.stringify(phases);
    $("status").textContent = say("tookMs", took.toFixed(0));
    document.body.dataset.ready = "yes";
    save();
  }

  // At most one run of nubocheck per frame, however fast the typing.
  function changed() {
    lastChange = performance.now();
    if (!pending) pending = requestAnimationFrame(update);
  }

  // --- the link and the saved work -----------------------------------------

  const base64url = (bytes) => {
    let s = "";
    for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    return btoa(s).replace(/\+/g, "-").replace(/\//g, "_").replace(/=+$/, "");
  };
  const fromBase64url = (text) => window.nuboBytes(text.replace(/-/g, "+").replace(/_/g, "/"));

  function current() {
    return {t: text.value, d: $("date").value, g: $("grph").checked ? 1 : 0, o: $("option").value};
  }

  async function packed(state) {
    const stream = new Blob([JSON.stringify(state)]).stream().pipeThrough(new CompressionStream("deflate-raw"));
    return "1." + base64url(new Uint8Array(await new Response(stream).arrayBuffer()));
  }

  // A fragment back into the page's state; null with a reason when it is
  // damaged, too large, or unpacks to more than a text can be.
  async function unpacked(fragment) {
    if (fragment.length > linkLimit) return {why: "linkTooLarge"};
    try {
      if (!fragment.startsWith("1.")) throw new Error("unknown form");
      const stream = new Blob([fromBase64url(fragment.slice(2))]).stream()
        .pipeThrough(new DecompressionStream("deflate-raw"));
      const reader = stream.getReader();
      const parts = [];
      let size = 0;
      for (;;) {
        const {done, value} = await reader.read();
        if (done) break;
        size += value.length;
        if (size > textLimit) {
          reader.cancel();
          return {why: "linkTooLarge"};
        }
        parts.push(value);
      }
      const state = JSON.parse(new TextDecoder("utf-8", {fatal: true}).decode(await new Blob(parts).arrayBuffer()));
      if (typeof state.t !== "string") throw new Error("no text");
      return {state};
    } catch (e) {
      return {why: "linkDamaged"};
    }
  }

  function save() {
    clearTimeout(saveTimer);
    saveTimer = setTimeout(async () => {
      const state = current();
      try {
        localStorage.setItem(saved, JSON.stringify(state));
      } catch (e) {
        // storage full or off: the link still carries the work
      }
      if (opened) return;
      const fragment = await packed(state);
      if (fragment.length > linkLimit) return;
      try {
        history.replaceState(null, "", "#" + fragment);
      } catch (e) {
        location.replace("#" + fragment);
      }
      document.body.dataset.saved = String(state.t.length);
    }, 250);
  }

  function restore(state) {
    if (/^\d{4}-\d{2}-\d{2}$/.test(state.d || "")) $("date").value = state.d;
    $("grph").checked = !!state.g;
    if (["", "-E", "-@"].includes(state.o)) $("option").value = state.o;
    $("year").value = String(Number($("date").value.slice(0, 4)));
    opened = null;
    text.value = state.t;
  }

  async function copyLink() {
    const fragment = await packed(current());
    if (fragment.length > linkLimit) {
      message(say("linkTooLong"));
      return;
    }
    const link = location.href.replace(/#.*$/, "") + "#" + fragment;
    history.replaceState(null, "", "#" + fragment);
    $("link").value = link;
    try {
      await navigator.clipboard.writeText(link);
      $("link").hidden = true;
      $("status").textContent = say("linkCopied");
    } catch (e) {
      $("link").hidden = false;
      $("link").select();
      $("status").textContent = say("linkShown");
    }
  }

  // --- files in and out ----------------------------------------------------

  function exampleBytes(index) {
    return window.nuboBytes(window.nuboExamples[index].bytes);
  }

  // A file as the editor's text: a UTF-8 one as the text it is, a Shift-JIS
  // one as convert --to-utf8 gives it (else as well as the decoder reads it).
  // ASCII is the same in both, and convert keeps each of its lines as it is
  // (or refuses the file, when the decoder reads it): the decoder reads it.
  function openBytes(name, bytes) {
    const warning = warningFor(bytes);
    let content = null;
    if (warning === say("utf8") || bytes.every((b) => b < 0x80)) {
      content = new TextDecoder("utf-8").decode(bytes);
    } else {
      core.FS.writeFile("opened.dat", bytes);
      if (run(["convert", "--to-utf8", "opened.dat", "opened.txt"]).code === 0)
        content = core.FS.readFile("opened.txt", {encoding: "utf8"});
      else
        content = new TextDecoder("shift_jis").decode(bytes);
    }
    content = content.replace(/\r\n/g, "\n").replace(/^\x1a$/gm, "\u241a end mark");
    text.value = content;
    // The text is this file only when it converts back to the same bytes;
    // else the preview runs the file's own bytes until the text changes.
    // Either way the preview runs these bytes, so the page shows them at
    // once and asks once it has drawn them (and only if the text is still
    // the file's: another file opened or a change since makes known other).
    opened = null;
    known = {text: content, bytes};
    update();
    message([warning, $("message").hidden ? "" : $("message").textContent].filter(Boolean).join(" "));
    $("status").textContent = say("opened", name, bytes.length);
    requestAnimationFrame(() => setTimeout(() => {
      if (known?.bytes !== bytes || text.value !== content) return;
      const back = datBytes(content);
      if (!back.refusal && back.bytes.length === bytes.length && back.bytes.every((b, i) => b === bytes[i])) return;
      known = null;
      opened = {name, bytes, warning};
      update();
    }));
  }

  async function openFile(picked) {
    if (!picked || !core) return;
    openBytes(picked.name.split(/[\\/]/).pop() || "NUBO.DAT", new Uint8Array(await picked.arrayBuffer()));
  }

  function download() {
    const made = datBytes(text.value);
    if (made.refusal) {
      message(say("notDownloaded", made.refusal.line, made.refusal.column, made.refusal.why));
      goTo(made.refusal.line, made.refusal.column);
      return;
    }
    const errorsFound = last.findings.filter((f) => f.severity === "error").length;
    const link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob([made.bytes], {type: "application/octet-stream"}));
    link.download = "NUBO.DAT";
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
    $("status").textContent = say("downloaded", made.bytes.length, errorsFound);
  }

  // --- the language --------------------------------------------------------

  function setLanguage(lang) {
    language = lang;
    // Only what changes is set: a text set again, even to itself, is laid out again.
    const setText = (element, wanted) => {
      if (element.textContent !== wanted) element.textContent = wanted;
    };
    if (document.documentElement.lang !== lang) document.documentElement.lang = lang;
    for (const element of document.querySelectorAll("[data-t]")) {
      const key = element.dataset.t;
      if (!(key in en)) en[key] = element.textContent;
      setText(element, lang === "ja" ? ja[key] ?? en[key] : en[key]);
    }
    for (const element of document.querySelectorAll("[data-t-label]")) {
      const key = element.dataset.tLabel;
      if (!(key in en)) en[key] = element.getAttribute("aria-label");
      element.setAttribute("aria-label", lang === "ja" ? ja[key] ?? en[key] : en[key]);
    }
    document.title = lang === "ja" ? ja.title : en.title;
    setText($("language"), lang === "ja" ? "English" : "日本語");
    const otherLang = lang === "ja" ? "en" : "ja";
    if ($("language").lang !== otherLang) $("language").lang = otherLang;
    if (core) {
      core.ENV.LANG = localeFor(lang);  // nubocheck reads it at every call
      update();
    }
  }

  // --- the page's controls -------------------------------------------------

  text.addEventListener("input", () => {
    opened = null;
    changed();
  });
  text.addEventListener("scroll", () => requestAnimationFrame(() => {
    measure();
    drawOverlay();
  }));
  $("example").addEventListener("change", () => {
    const index = Number($("example").value);
    openBytes(window.nuboExamples[index].name, exampleBytes(index));
  });
  $("file").addEventListener("change", () => openFile($("file").files[0]));
  document.addEventListener("dragover", (e) => {
    e.preventDefault();
    document.body.classList.add("dragging");
  });
  document.addEventListener("dragleave", () => document.body.classList.remove("dragging"));
  document.addEventListener("drop", (e) => {
    e.preventDefault();
    document.body.classList.remove("dragging");
    openFile(e.dataTransfer.files[0]);
  });
  $("download").addEventListener("click", download);
  $("copy-link").addEventListener("click", copyLink);
  $("language").addEventListener("click", () => {
    const lang = language === "ja" ? "en" : "ja";
    try {
      localStorage.setItem("nubo-language", lang);
    } catch (e) {
      // the switch holds for this visit only
    }
    setLanguage(lang);
  });
  $("request").addEventListener("change", () => {
    if (!core || !$("date").checkValidity()) return;
    $("year").value = String(Number($("date").value.slice(0, 4)));
    update();
  });
  for (const form of ["request", "year-request"]) $(form).addEventListener("submit", (e) => e.preventDefault());
  const toYear = (year) => {
    if (year < 1 || year > 9999) return;
    $("year").value = String(year);
    const day = $("date").value.slice(5);
    const date = `${String(year).padStart(4, "0")}-${day === "02-29" ? "02-28" : day}`;
    chooseDay(date);
  };
  $("year").addEventListener("change", () => {
    if (core && $("year").checkValidity() && $("year").value !== shownYear) toYear(Number($("year").value));
  });
  $("year-back").addEventListener("click", () => toYear(Number($("year").value) - 1));
  $("year-on").addEventListener("click", () => toYear(Number($("year").value) + 1));
  $("run-close").addEventListener("click", () => $("run").classList.remove("sheet"));
  $("next-view").addEventListener("toggle", () => $("next-view").open && showNext());

  $("calendar").addEventListener("click", (e) => {
    const cell = e.target.closest("td[data-date]");
    if (cell) chooseDay(cell.dataset.date, {reveal: true});
  });
  // The days as one grid: the arrows move by a day or a week, Home and End to
  // the month's ends, PageUp and PageDown by a month (with Shift, a year).
  $("calendar").addEventListener("keydown", (e) => {
    const cell = e.target.closest("td[data-date]");
    if (!cell) return;
    if (e.key === "Enter" || e.key === " ") {
      e.preventDefault();
      chooseDay(cell.dataset.date, {focus: true, reveal: true});
      return;
    }
    const d = new Date(cell.dataset.date + "T12:00:00");
    d.setFullYear(Number(cell.dataset.date.slice(0, 4)));  // years below 100 too
    const day = d.getDate();
    const inMonth = (year, month) => new Date(new Date(2000, month + 1, 0, 12).setFullYear(year, month + 1, 0))
      .getDate();
    const moveMonths = (n) => {
      const target = new Date(d);
      target.setDate(1);
      target.setMonth(target.getMonth() + n);
      target.setDate(Math.min(day, inMonth(target.getFullYear(), target.getMonth())));
      return target;
    };
    let target = null;
    const steps = {ArrowLeft: -1, ArrowRight: 1, ArrowUp: -7, ArrowDown: 7};
    if (e.key in steps) {
      target = new Date(d);
      target.setDate(day + steps[e.key]);
    } else if (e.key === "Home") {
      target = new Date(d);
      target.setDate(1);
    } else if (e.key === "End") {
      target = new Date(d);
      target.setDate(inMonth(d.getFullYear(), d.getMonth()));
    } else if (e.key === "PageUp" || e.key === "PageDown") {
      target = moveMonths((e.key === "PageUp" ? -1 : 1) * (e.shiftKey ? 12 : 1));
    } else {
      return;
    }
    e.preventDefault();
    if (target.getFullYear() < 1 || target.getFullYear() > 9999) return;
    const date = isoDate(target);
    if (date.slice(0, 4) !== cell.dataset.date.slice(0, 4)) {
      chooseDay(date, {focus: true});
      return;
    }
    const next = $("calendar").querySelector(`td[data-date="${date}"]`);
    cell.tabIndex = -1;
    next.tabIndex = 0;
    next.focus();
  });

  // --- the start -----------------------------------------------------------

  for (const [i, example] of window.nuboExamples.entries()) $("example").add(new Option(example.name, String(i)));
  // The language that the head of index.html chose ("en" or "ja") before the page was styled.
  setLanguage(document.documentElement.lang);
  $("date").value = isoDate(new Date());
  $("year").value = String(new Date().getFullYear());

  // What the page opens with: the link's work, else the work saved here, else
  // the first example; a link that cannot be read says so.
  const starting = (async () => {
    const fragment = location.hash.slice(1);
    if (fragment) {
      const {state, why} = await unpacked(fragment);
      if (state) return {state};
      return {why};
    }
    try {
      const state = JSON.parse(localStorage.getItem(saved) || "null");
      if (state && typeof state.t === "string") return {state};
    } catch (e) {
      // nothing saved that can be read
    }
    return {};
  })();

  // The wasm that index.html compiled while the page loaded, started here and
  // now if it is in (so that the first frame shows the first result).
  const started = createNubocheck({
    instantiateWasm: (imports, done) => {
      window.nuboCompiled.then((compiled) => new WebAssembly.Instance(compiled, imports))
        .then((instance) => done(instance), (failure) => $("status").textContent = say("noCore", failure));
      return {};
    },
  });
  Promise.all([started, starting]).then(([module, start]) => {
    core = module;
    document.body.dataset.coreAt = performance.now().toFixed(1);
    core.FS.mkdir("/data");
    core.FS.chdir("/data");
    // emscripten starts with a umask of 777, which leaves a written file unreadable.
    core.ccall("umask", "number", ["number"], [0o022]);
    core.ENV.LANG = localeFor(language);
    if (start.state) {
      restore(start.state);
      update();
    } else {
      openBytes(window.nuboExamples[0].name, exampleBytes(0));
    }
    if (start.why) message(say(start.why) + ($("message").hidden ? "" : " " + $("message").textContent));
  }, (failure) => {
    $("status").textContent = say("noCore", failure.message || failure);
  });
  addEventListener("hashchange", async () => {
    if (!core || !location.hash || location.hash === "#" + (await packed(current()))) return;
    const {state, why} = await unpacked(location.hash.slice(1));
    if (state) {
      restore(state);
      update();
    } else {
      message(say(why));
    }
  });
})();
