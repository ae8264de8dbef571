#!/usr/bin/env python3
"""Fails on the words that the Japanese glossary rules out.

The glossary's table gives, per term, the forms ruled out (a literal in
backticks, or a regular expression written /.../) and, in its Windows column,
forms that only a paragraph about Windows (or a file whose name or folder
names Windows) may use. Code (Markdown code blocks
and spans, troff .nf blocks) is program output or commands, and is not read.
In a PO file only the msgstr texts are read.

    glossary.py GLOSSARY.md FILE...
"""
import os
import re
import sys

CODE_SPAN = re.compile(r"`[^`]*`")


def cells(row):
    """The cells of a Markdown table row, with \\| kept as a bar."""
    parts = re.split(r"(?<!\\)\|", row.strip().strip("|"))
    return [p.strip().replace("\\|", "|") for p in parts]


def forms(cell):
    """The patterns of a cell: each `literal` or `/regex/`."""
    patterns = []
    for code in re.findall(r"`([^`]+)`", cell):
        if len(code) > 2 and code.startswith("/") and code.endswith("/"):
            patterns.append((code, re.compile(code[1:-1])))
        else:
            patterns.append((code, re.compile(re.escape(code))))
    return patterns


def read_glossary(path):
    ruled_out, windows_only = [], []
    header = None
    for line in open(path, encoding="utf-8"):
        if not line.startswith("|"):
            continue
        row = cells(line)
        if header is None:
            header = row
            continue
        if set("".join(row)) <= set("-: "):
            continue
        entry = dict(zip(header, row))
        ruled_out += forms(entry["使わない形"])
        windows_only += forms(entry["Windows では"])
    return ruled_out, windows_only


def paragraphs(path):
    """Yields (line number, heading, text) for each paragraph, code left out."""
    lines = open(path, encoding="utf-8").read().split("\n")
    if path.endswith(".po"):
        yield from po_texts(lines)
        return
    troff = re.search(r"\.\d$", path) is not None
    markdown = path.endswith(".md")
    heading, block, start = "", [], 0
    in_code = previous_blank = indented = False
    for number, line in enumerate(lines, 1):
        ends = starts_heading = False
        if troff:
            if line.startswith(".nf"):
                in_code = True
            if in_code or line.startswith('.\\"'):
                in_code = in_code and not line.startswith(".fi")
                continue
            starts_heading = re.match(r"\.S[HS]\b", line) is not None
            ends = re.match(r"\.(PP|TP|IP|LP|P)\b", line) is not None
        elif markdown:
            if line.startswith("```"):
                in_code = not in_code
                continue
            if in_code:
                continue
            if line.startswith("    ") and (previous_blank or indented) and line.strip():
                indented = True
                continue
            indented = False
            starts_heading = line.startswith("#")
            ends = re.match(r"\s*[-*] ", line) is not None
        else:
            starts_heading = re.match(r"\d+\. ", line) is not None
        previous_blank = not line.strip()
        if starts_heading or ends or previous_blank:
            if block:
                yield start, heading, "\n".join(block)
            block = []
            if starts_heading:
                heading = line
                continue
            if previous_blank:
                continue
        if not block:
            start = number
        block.append(CODE_SPAN.sub("", line) if markdown else line)
    if block:
        yield start, heading, "\n".join(block)


def po_texts(lines):
    """The msgstr texts of a PO file, one paragraph each."""
    block, start = [], 0
    for number, line in enumerate(lines, 1):
        if line.startswith("msgstr"):
            if block:
                yield start, "", "\n".join(block)
            block, start = [line], number
        elif line.startswith('"') and block:
            block.append(line)
        elif block:
            yield start, "", "\n".join(block)
            block = []
    if block:
        yield start, "", "\n".join(block)


def check(path, ruled_out, windows_only):
    problems = []
    # A text shipped for Windows only (the zip's README), by its own or its folder's name.
    about_windows = "windows" in os.path.basename(path).lower() or \
        os.path.basename(os.path.dirname(os.path.abspath(path))).lower() == "windows"
    for start, heading, text in paragraphs(path):
        for name, pattern in ruled_out:
            for match in pattern.finditer(text):
                line = start + text.count("\n", 0, match.start())
                problems.append(f"{path}:{line}: '{match.group(0)}' is ruled out by the glossary ({name})")
        if about_windows or "Windows" in text or "Windows" in heading:
            continue
        for name, pattern in windows_only:
            for match in pattern.finditer(text):
                line = start + text.count("\n", 0, match.start())
                problems.append(f"{path}:{line}: '{match.group(0)}' is for Windows only, and this paragraph is not")
    return problems


def main():
    glossary, files = sys.argv[1], sys.argv[2:]
    ruled_out, windows_only = read_glossary(glossary)
    if not ruled_out or not files:
        print(f"{glossary}: no ruled-out forms found, or no files given")
        return 1
    problems = []
    for path in files:
        problems += check(path, ruled_out, windows_only)
    for problem in problems:
        print(problem)
    print(f"{len(files)} files, {len(ruled_out)} ruled-out forms, {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
