#!/usr/bin/env python3
"""Checks that the PC-98 error tables of the documents list exactly the
run-time errors NUBO.COM can report, each with the program's own text.

The list is read from the source: the codes the core raises outright, those it
raises for a command or start status that the DOS layer returns, and those
runErrorForFault gives for a fault that the DOS layer returns. The texts are
the Shift-JIS strings of the run-time error table. NUBO.DOC also lists the
places shown behind " at address ": every site that a report with a location
line can name; and each message its message section names is in the program's
own strings (those of the core and of the DOS layer, start code included).

    pc98_errors.py --source ROOT errors.md NUBO.DOC.txt
"""
import argparse
import os
import re
import sys

CODE_NAME = re.compile(r"constexpr RunError (\w+) = (0x[0-9A-Fa-f]+|\d+);")
NAMED = re.compile(r"runError::(\w+)")
FAULT_CASE = re.compile(r"case Fault::(\w+):")
STATUS_CASE = re.compile(r"case (?:\w+::)*(\w+Status)::(\w+):")
STATUS = re.compile(r"\b(\w+Status)::(\w+)")
TEXT_ENTRY = re.compile(r'\{\s*(0x[0-9A-Fa-f]+|\d+),\s*((?:"(?:[^"\\]|\\.)*"\s*)+)\}')
LITERAL = re.compile(r'"((?:[^"\\]|\\.)*)"')
ESCAPES = {"r": 13, "n": 10, "t": 9, "\\": 92, '"': 34, "'": 39, "?": 63, "0": 0}


def read(path):
    return open(path, encoding="utf-8").read()


def sources(root, folder, endings=(".cpp", ".h")):
    for base, _, names in sorted(os.walk(os.path.join(root, folder))):
        for name in sorted(names):
            if name.endswith(endings):
                yield os.path.join(base, name)


def source(root, name):
    """The one source file of this name, wherever the layout puts it."""
    found = [p for p in sources(root, "src") if os.path.basename(p) == name]
    if len(found) != 1:
        sys.exit(f"{name}: {len(found)} files of that name under {root}/src")
    return found[0]


def core(root):
    """The core's sources: all but the system layers and nubocheck."""
    for path in sources(root, "src"):
        part = os.path.relpath(path, os.path.join(root, "src")).split(os.sep)[0]
        if part not in ("platform", "check"):
            yield path


def c_bytes(literals):
    """The bytes of adjacent C string literals."""
    out = bytearray()
    for literal in LITERAL.findall(literals):
        i = 0
        while i < len(literal):
            c = literal[i]
            if c != "\\":
                out += c.encode("ascii")
                i += 1
            elif literal[i + 1] == "x":
                digits = re.match(r"[0-9A-Fa-f]+", literal[i + 2:]).group(0)
                out.append(int(digits, 16))
                i += 2 + len(digits)
            else:
                out.append(ESCAPES[literal[i + 1]])
                i += 2
    return bytes(out)


def error_texts(root):
    """Code to text, from the run-time error table."""
    body = read(source(root, "run_error.cpp"))
    table = body[body.index("errorTexts[] = {"):]
    table = table[:table.index("\n};")]
    return {int(code, 0): c_bytes(literals).decode("cp932") for code, literals in TEXT_ENTRY.findall(table)}


def fault_codes(root, names):
    """Fault to the codes runErrorForFault can give for it."""
    body = read(source(root, "run_error.cpp"))
    body = body[body.index("RunError runErrorForFault("):]
    body = body[:body.index("\n}\n")]
    table, pending = {}, []
    for line in body.split("\n"):
        pending += FAULT_CASE.findall(line)
        if "return" in line:
            for fault in pending:
                table[fault] = {names[n] for n in NAMED.findall(line)}
            pending = []
    return table


def reachable(root):
    names = {name: int(value, 0) for name, value in CODE_NAME.findall(read(source(root, "run_error.h")))}
    dos = "".join(read(p) for p in sources(root, "src/platform") if "dos98" in os.path.relpath(p, root))
    dos_faults = set(re.findall(r"Fault::(\w+)", dos)) - {"none"}
    dos_statuses = set(STATUS.findall(dos))
    codes = set()
    for fault, found in fault_codes(root, names).items():
        if fault in dos_faults:
            codes |= found
    for path in core(root):
        if os.path.basename(path) in ("run_error.cpp", "run_error.h"):
            continue
        pending = []
        for line in read(path).split("\n"):
            pending += STATUS_CASE.findall(line)
            found = {names[n] for n in NAMED.findall(line)}
            if found and (not pending or any(status in dos_statuses for status in pending)):
                codes |= found
            if ";" in line:
                pending = []
    return codes


def report_sites(root):
    """The sites a report with a location line can show: all but those that
    only a fatal failure (9800h to 98FFh, reported without it) is raised at."""
    header = read(source(root, "run_error.h"))
    names = {name: int(value, 0) for name, value in CODE_NAME.findall(header)}
    sites = {name: f"{int(a, 0):04X}:{int(b, 0):04X}"
             for name, a, b in re.findall(r"constexpr ErrorSite (\w+)\{(0x[0-9A-Fa-f]+), (0x[0-9A-Fa-f]+)\};", header)}
    raised = {}
    for path in core(root):
        for line in read(path).split("\n"):
            for site in re.findall(r"site::(\w+)", line):
                named = re.search(r"raiseRunError\(runError::(\w+), site::" + site + r"\b", line)
                fatal = named is not None and 0x9800 <= names[named.group(1)] <= 0x98FF
                raised.setdefault(site, set()).add(fatal)
    return {sites[site] for site, fatal in raised.items() if False in fatal}


def doc_sites(path):
    section, found = "", []
    for line in read(path).split("\n"):
        if re.match(r"\d+\. ", line):
            section = line
        elif "エラー" in section:
            row = re.match(r" {2,6}([0-9A-F]{4}:[0-9A-F]{4}) {2,}\S", line)
            if row:
                found.append(row.group(1))
    return found


def program_strings(root):
    """Every string literal of the core and the DOS layer, decoded."""
    found = []
    for path in sources(root, "src", (".cpp", ".h", ".S")):
        part = os.path.relpath(path, os.path.join(root, "src")).split(os.sep)
        if part[0] == "check" or (part[0] == "platform" and "dos98" not in os.path.relpath(path, root)):
            continue
        for literals in re.findall(r'(?:"(?:[^"\\\n]|\\.)*"\s*)+', read(path)):
            found.append(c_bytes(literals).decode("cp932", errors="replace"))
    return found


def doc_messages(path):
    """The messages that head the entries of NUBO.DOC's message section."""
    section, found = "", []
    for line in read(path).split("\n"):
        if re.match(r"\d+\. ", line):
            section = line
        elif "メッセージ" in section and re.match(r"  \S", line):
            found.append(line.strip())
    return found


def shown(code):
    return f"{code:X}h" if code >= 0x100 else str(code)


def doc_rows(path):
    """(code, message) rows of the PC-98 table: in Markdown, the table under a
    heading that names the PC-98; in NUBO.DOC, the lines of the error section
    that begin with a code."""
    rows = []
    if path.endswith(".md"):
        section = ""
        for line in read(path).split("\n"):
            if line.startswith("#"):
                section = line
            elif "PC-98" in section and line.startswith("|"):
                cells = [c.strip() for c in line.strip().strip("|").split("|")]
                code = re.fullmatch(r"(\d+|[0-9A-F]{4}h)", cells[0])
                if code:
                    rows.append((code.group(1), cells[1].strip("`")))
    else:
        section = ""
        for line in read(path).split("\n"):
            if re.match(r"\d+\. ", line):
                section = line
            elif "エラー" in section:
                row = re.match(r" {2,6}(\d{1,3}|[0-9A-F]{4}h) {2,}(\S.*?)\s*$", line)
                if row:
                    rows.append((row.group(1), row.group(2)))
    return rows


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True)
    parser.add_argument("files", nargs="+")
    args = parser.parse_args()
    texts = error_texts(args.source)
    expected = {shown(code): texts[code] for code in reachable(args.source)}
    problems = []
    if not {"5", "75", "9803h"} <= set(expected):
        problems.append(f"the source reading found only {sorted(expected)}")
    for path in args.files:
        rows = doc_rows(path)
        listed = [code for code, _ in rows]
        for code in sorted(set(expected) - set(listed)):
            problems.append(f"{path}: no row for {code} ({expected[code]}), which NUBO.COM can report")
        for code in sorted(set(listed) - set(expected)):
            problems.append(f"{path}: a row for {code}, which NUBO.COM never reports")
        for code in sorted({c for c in listed if listed.count(c) > 1}):
            problems.append(f"{path}: {code} listed twice")
        for code, message in rows:
            if code in expected and message != expected[code]:
                problems.append(f"{path}: {code} shown as '{message}', the program shows '{expected[code]}'")
    sites = report_sites(args.source)
    strings = program_strings(args.source)
    for path in args.files:
        if path.endswith(".md"):
            continue
        messages = doc_messages(path)
        if not messages:
            problems.append(f"{path}: no message section found")
        for message in messages:
            if not any(message in string for string in strings):
                problems.append(f"{path}: the message '{message}' is not one the program shows")
        listed = doc_sites(path)
        for site in sorted(sites - set(listed)):
            problems.append(f"{path}: the place {site} is not listed")
        for site in sorted(set(listed) - sites):
            problems.append(f"{path}: the place {site} is listed, but no report shows it")
    for problem in problems:
        print(problem)
    print(f"NUBO.COM reports {', '.join(sorted(expected, key=lambda c: int(c.rstrip('h'), 16 if c.endswith('h') else 10)))}; "
          f"{len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
