#!/usr/bin/env python3
"""Runs the sample commands of the documents and compares their output.

A sample is a code block (indented, also inside a list item, or fenced) whose first line
begins with "$ ": each "$ " line is a command, the lines up to the next one its
output. The commands of one block run one after another in a fresh folder that
holds a copy of examples/, with the built nubo and nubocheck first on PATH,
HOME in that folder, TZ=UTC and the date of
    <!-- samples: date=YYYY-MM-DD -->
on a line before the block (else 2026-12-21), set by faketime, which runs
with a /dev/shm of its own (--private-shm PROGRAM, the tests' nubo_private_shm),
so that a stale faketime name of the machine's cannot fail it. Standard output
and standard error are taken together and shown as a UTF-8 terminal would show
them: Shift-JIS bytes as characters, CR LF as a line end, and without the
blanks at a line's end (which Markdown does not keep). Blocks without "$ "
are not run.

    samples.py --bin DIR... --examples DIR [--private-shm PROGRAM] FILE.md...
"""
import argparse
import difflib
import os
import re
import shutil
import subprocess
import sys
import tempfile

DEFAULT_DATE = "2026-12-21"
DATE_MARK = re.compile(r"<!--\s*samples:\s*date=(\d{4}-\d{2}-\d{2})\s*-->")


def blocks(path):
    """Yields (line number, date, lines) for each code block of a Markdown file."""
    lines = open(path, encoding="utf-8").read().split("\n")
    date = DEFAULT_DATE
    i = 0
    previous_blank = True
    while i < len(lines):
        line = lines[i]
        mark = DATE_MARK.search(line)
        if mark:
            date = mark.group(1)
        if line.startswith("```"):
            start, body = i + 1, []
            i += 1
            while i < len(lines) and not lines[i].startswith("```"):
                body.append(lines[i])
                i += 1
            yield start + 1, date, body
            date = DEFAULT_DATE
        elif line.startswith("    ") and previous_blank and line.strip():
            start, body = i, []
            while i < len(lines) and (lines[i].startswith("    ") or not lines[i].strip()):
                body.append(lines[i])
                i += 1
            indent = min(len(b) - len(b.lstrip(" ")) for b in body if b.strip())
            yield start + 1, date, [b[indent:] for b in body]
            date = DEFAULT_DATE
            previous_blank = True
            continue
        previous_blank = not line.strip() or bool(mark)
        i += 1


def samples(body):
    """Splits a block into (command, expected output) pairs; none unless it starts with "$ "."""
    while body and not body[-1].strip():
        body.pop()
    if not body or not body[0].startswith("$ "):
        return []
    pairs = []
    for line in body:
        if line.startswith("$ "):
            pairs.append((line[2:], []))
        else:
            pairs[-1][1].append(line)
    return [(command, "\n".join(line.rstrip(" ") for line in output).rstrip("\n"))
            for command, output in pairs]


def shown(data):
    try:
        text = data.decode("utf-8")
    except UnicodeDecodeError:
        text = data.decode("cp932", errors="backslashreplace")
    return "\n".join(line.rstrip(" ") for line in text.replace("\r\n", "\n").split("\n")).rstrip("\n")


def run_block(pairs, date, bins, examples, wrapper):
    """Returns the differences between the block's samples and the real output."""
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        shutil.copytree(examples, os.path.join(folder, "examples"))
        os.mkdir(os.path.join(folder, "home"))
        env = {
            "PATH": os.pathsep.join(bins + ["/usr/bin", "/bin"]),
            "HOME": os.path.join(folder, "home"),
            "TZ": "UTC",
            "LC_ALL": "C.UTF-8",
            # faketime comes before the runtime of a sanitizer build (the asan preset).
            "ASAN_OPTIONS": os.environ.get("ASAN_OPTIONS", "verify_asan_link_order=0"),
        }
        cwd_file = os.path.join(folder, ".cwd")
        cwd = folder
        for command, expected in pairs:
            script = 'cd "$1" || exit; eval "$2"; status=$?; pwd > "$3"; exit $status'
            result = subprocess.run(
                wrapper + ["faketime", date + " 09:00:00", "/bin/sh", "-c", script, "sh", cwd, command, cwd_file],
                env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL,
                timeout=60)
            if os.path.exists(cwd_file):
                cwd = open(cwd_file).read().strip()
            actual = shown(result.stdout)
            if actual != expected:
                diff = difflib.unified_diff(expected.split("\n"), actual.split("\n"),
                                            "documented", "actual", lineterm="")
                failures.append("$ " + command + "\n" + "\n".join(diff))
    return failures


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", action="append", required=True)
    parser.add_argument("--examples", required=True)
    parser.add_argument("--private-shm")
    parser.add_argument("files", nargs="+")
    args = parser.parse_args()
    bins = [os.path.abspath(b) for b in args.bin]
    checked = failed = 0
    for path in args.files:
        for line, date, body in blocks(path):
            pairs = samples(body)
            if not pairs:
                continue
            checked += len(pairs)
            wrapper = [args.private_shm] if args.private_shm else []
            for failure in run_block(pairs, date, bins, args.examples, wrapper):
                failed += 1
                print(f"{path}:{line}: the sample differs from the real output\n{failure}\n")
    print(f"{checked - failed} passed, {failed} failed")
    return 1 if failed or not checked else 0


if __name__ == "__main__":
    sys.exit(main())
