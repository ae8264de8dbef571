// The previewer: nubocheck (nubocheck.js, built from NUBO's own core) run on
// the chosen file in the page's memory; its output is shown as it prints it.
"use strict";
(() => {
  const $ = (id) => document.getElementById(id);
  const folder = "/data";
  let nubocheck = null;
  let file = null; // {name, bytes}
  let shownYear = ""; // the calendar's year, so that a second change event redraws nothing
  let printed = [];
  let errors = [];

  // One nubocheck command line; its standard output and errors as text.
  function run(args) {
    printed = [];
    errors = [];
    const code = nubocheck.callMain(args);
    return {code, out: printed.length ? printed.join("\n") + "\n" : "", err: errors.join("\n")};
  }

  function isoDate(d) {
    const pad = (n, w) => String(n).padStart(w, "0");
    return `${pad(d.getFullYear(), 4)}-${pad(d.getMonth() + 1, 2)}-${pad(d.getDate(), 2)}`;
  }

  function say(text) {
    const message = $("message");
    message.textContent = text;
    message.hidden = !text;
  }

  // What a person should know before reading the rest: nubo reads bytes as
  // they are, so the file must be Shift-JIS (ASCII is too).
  function warningFor(bytes) {
    if (bytes.length === 0)
      return "This file is empty. nubo needs at least 3 bytes: every run ends with its invalid-file message " +
        "(NUBO.DATが不正です。) and leaves NUBO.BAT untouched.";
    if (bytes.length < 3)
      return `This file holds ${bytes.length} byte${bytes.length === 1 ? "" : "s"}, fewer than 3: every run ends ` +
        "with nubo's invalid-file message (NUBO.DATが不正です。) and leaves NUBO.BAT untouched.";
    const ascii = bytes.every((b) => b < 0x80);
    if (ascii) return "";
    try {
      new TextDecoder("utf-8", {fatal: true}).decode(bytes);
      return "This file is UTF-8 text, not Shift-JIS: nubo writes its bytes as they are, so the Japanese " +
        "comes out garbled on a PC-98 or a Japanese Windows console. nubocheck convert --to-dat makes a " +
        "Shift-JIS data file of it.";
    } catch (e) {
      // not UTF-8: see whether it is Shift-JIS
    }
    try {
      new TextDecoder("shift_jis", {fatal: true}).decode(bytes);
      return "";
    } catch (e) {
      return "This file is not Shift-JIS text: some of its bytes are no Shift-JIS character. nubo copies " +
        "them as they are; in the lines below each such byte shows as \uFFFD.";
    }
  }

  // The lines as an editor shows them (CR LF, LF or CR ends one), with
  // control characters made visible.
  function splitLines(bytes) {
    const lines = [];
    let start = 0;
    for (let i = 0; i <= bytes.length; ++i) {
      const b = bytes[i];
      if (i < bytes.length && b !== 0x0d && b !== 0x0a) continue;
      let end = "";
      if (b === 0x0d && bytes[i + 1] === 0x0a) end = "CR LF";
      else if (b === 0x0d) end = "CR";
      else if (b === 0x0a) end = "LF";
      if (i < bytes.length || i > start) lines.push({bytes: bytes.subarray(start, i), end});
      if (end === "CR LF") ++i;
      start = i + 1;
    }
    return lines;
  }

  const decoder = new TextDecoder("shift_jis");
  function lineText(bytes) {
    return decoder.decode(bytes).replace(/[\x00-\x08\x0b-\x1f\x7f]/g, (c) =>
      c === "\x1a" ? "^Z" : "^" + String.fromCharCode(c.charCodeAt(0) ^ 0x40));
  }

  function showLines(findings) {
    const body = $("lines").tBodies[0];
    body.replaceChildren();
    const byLine = new Map();
    for (const f of findings) byLine.set(f.line, [...(byLine.get(f.line) || []), f]);
    const lines = splitLines(file.bytes);
    // A finding of a line the file lacks (line 1 of an empty file) gets an empty row.
    while (lines.length < Math.max(0, ...findings.map((f) => f.line))) lines.push({bytes: new Uint8Array(), end: ""});
    lines.forEach((line, index) => {
      const row = body.insertRow();
      row.id = `line-${index + 1}`;
      const number = document.createElement("th");
      number.scope = "row";
      number.textContent = index + 1;
      row.append(number);
      const text = row.insertCell();
      text.className = "text";
      text.textContent = lineText(line.bytes);
      if (line.end !== "CR LF") {
        const end = document.createElement("span");
        end.className = "eol";
        end.textContent = line.end || "no line end";
        text.append(end);
      }
      const cell = row.insertCell();
      cell.className = "findings";
      for (const f of byLine.get(index + 1) || []) {
        const item = document.createElement("p");
        item.className = `finding ${f.severity}`;
        item.dataset.line = f.line;
        item.dataset.column = f.column;
        item.dataset.code = f.code;
        item.textContent = `${f.severity} (${f.code}, column ${f.column}): ${f.message}` + (f.hint ? ` — ${f.hint}` : "");
        cell.append(item);
        row.classList.add(f.severity);
      }
    });
    const errorsFound = findings.filter((f) => f.severity === "error").length;
    $("lint-summary").textContent = findings.length === 0 ? "lint finds nothing to report." :
      `lint: ${errorsFound} error${errorsFound === 1 ? "" : "s"}, ` +
      `${findings.length - errorsFound} warning${findings.length - errorsFound === 1 ? "" : "s"}.`;
  }

  function argName() {
    return file.name.startsWith("-") ? "./" + file.name : file.name;
  }

  function showDay() {
    const args = ["show", "--date", $("date").value];
    if ($("grph").checked) args.push("--grph");
    if ($("option").value) args.push($("option").value);
    const result = run([...args, "--utf8", argName()]);
    $("show").textContent = result.code === 0 ? result.out : result.err;
    const next = run(["next", "-n", "3", "--from", $("date").value, "--color=never", "--utf8", argName()]);
    $("next").textContent = next.out || next.err;
    const cells = $("calendar").querySelectorAll("td[data-date]");
    for (const cell of cells) {
      const chosen = cell.dataset.date === $("date").value;
      cell.classList.toggle("chosen", chosen);
      cell.tabIndex = chosen ? 0 : -1;
    }
    if (!$("calendar").querySelector("td[tabindex='0']") && cells.length) cells[0].tabIndex = 0;
  }

  function showYear() {
    shownYear = $("year").value;
    const result = run(["year", "--html", $("year").value, argName()]);
    if (result.code !== 0) {
      $("calendar").textContent = result.err;
      return;
    }
    const page = new DOMParser().parseFromString(result.out, "text/html");
    let style = $("year-style");
    if (!style) {
      style = document.createElement("style");
      style.id = "year-style";
      document.head.append(style);
    }
    style.textContent = page.querySelector("style").textContent;
    $("calendar").replaceChildren(document.importNode(page.querySelector(".nubo-year"), true));
    showDay();
  }

  function chooseDay(date, focus) {
    $("date").value = date;
    if (date.slice(0, 4) !== $("year").value.padStart(4, "0")) {
      $("year").value = Number(date.slice(0, 4));
      showYear();
    } else {
      showDay();
    }
    if (focus) $("calendar").querySelector(`td[data-date="${date}"]`)?.focus();
  }

  function open(name, bytes) {
    const started = performance.now();
    const shown = name.split(/[\\/]/).pop() || "NUBO.DAT";
    if (file) nubocheck.FS.unlink(`${folder}/${argName()}`);  // the file opened before
    file = {name: shown, bytes};
    nubocheck.FS.writeFile(`${folder}/${argName()}`, bytes);
    say(warningFor(bytes));
    const lint = run(["lint", "--json", argName()]);
    let findings = [];
    try {
      findings = JSON.parse(lint.out);
    } catch (e) {
      say(lint.err || "nubocheck lint gave no result");
    }
    showLines(findings);
    for (const id of ["day", "lines-view", "year-view", "next-view"]) $(id).hidden = false;
    if (!$("year").value) $("year").value = Number($("date").value.slice(0, 4));
    showYear();  // the file is new: redrawn whatever the year
    const took = performance.now() - started;
    document.body.dataset.firstResultMs = took.toFixed(1);
    $("status").textContent = `${shown}: ${bytes.length} bytes, read and run in ${took.toFixed(0)} ms.`;
  }

  async function openFile(picked) {
    if (!picked) return;
    open(picked.name, new Uint8Array(await picked.arrayBuffer()));
  }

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
  $("request").addEventListener("change", () => file && $("date").checkValidity() && chooseDay($("date").value));
  $("request").addEventListener("submit", (e) => e.preventDefault());
  $("year-request").addEventListener("submit", (e) => e.preventDefault());
  $("year").addEventListener("change", () => {
    if (file && $("year").checkValidity() && $("year").value !== shownYear) showYear();
  });

  $("calendar").addEventListener("click", (e) => {
    const cell = e.target.closest("td[data-date]");
    if (cell) chooseDay(cell.dataset.date, false);
  });
  // One day of the calendar takes the focus; the arrow keys move it by a day or a week.
  $("calendar").addEventListener("keydown", (e) => {
    const cell = e.target.closest("td[data-date]");
    if (!cell) return;
    const steps = {ArrowLeft: -1, ArrowRight: 1, ArrowUp: -7, ArrowDown: 7};
    if (e.key === "Enter" || e.key === " ") {
      e.preventDefault();
      chooseDay(cell.dataset.date, true);
    } else if (e.key in steps) {
      e.preventDefault();
      const d = new Date(cell.dataset.date + "T12:00:00");
      d.setDate(d.getDate() + steps[e.key]);
      const target = $("calendar").querySelector(`td[data-date="${isoDate(d)}"]`);
      if (target) {
        cell.tabIndex = -1;
        target.tabIndex = 0;
        target.focus();
      }
    }
  });

  $("date").value = isoDate(new Date());
  const loading = performance.now();
  createNubocheck({print: (line) => printed.push(line), printErr: (line) => errors.push(line)}).then((module) => {
    nubocheck = module;
    nubocheck.FS.mkdir(folder);
    nubocheck.FS.chdir(folder);
    document.body.dataset.readyMs = (performance.now() - loading).toFixed(1);
    document.body.dataset.readyAt = performance.now().toFixed(1);  // from the start of navigation
    $("status").textContent = "Ready: open or drop a NUBO.DAT.";
    document.body.dataset.ready = "yes";
  }, (failure) => {
    $("status").textContent = `nubocheck did not start in this browser: ${failure}`;
  });
})();
