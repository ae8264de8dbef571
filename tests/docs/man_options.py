#!/usr/bin/env python3
"""Checks that the English and the Japanese man page of a program document the
same options and commands, and that every option a program's --help names is
in its man page.

    man_options.py [--help-of PROGRAM] EN.1 JA.1

The options are the \\-X and \\-\\-word tokens of the synopsis, options and
commands sections, the commands the words after the program's name on the
synopsis lines.
"""
import argparse
import re
import subprocess
import sys

SECTIONS = {"SYNOPSIS", "OPTIONS", "COMMANDS", "書式", "オプション", "コマンド"}
# A hyphen inside a name is written \- too (\-\-no\-terminal), so that man shows it as one.
OPTION = re.compile(r"\\-(?:\\-)?[A-Za-z@](?:[A-Za-z0-9]|\\-)*")


def documented(path):
    options, commands = set(), set()
    name = None
    section = None
    for line in open(path, encoding="utf-8"):
        line = line.rstrip("\n")
        if line.startswith(".TH "):
            name = line.split()[1].lower()
        if line.startswith(".SH "):
            section = line[4:].strip().strip('"')
            continue
        if section not in SECTIONS:
            continue
        options.update(token.replace("\\-", "-") for token in OPTION.findall(line))
        words = line.split()
        if section in ("SYNOPSIS", "書式") and len(words) >= 3 and words[0] == ".B" and words[1] == name:
            commands.add(words[2])
    return options, commands


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--help-of")
    parser.add_argument("english")
    parser.add_argument("japanese")
    args = parser.parse_args()
    en_options, en_commands = documented(args.english)
    ja_options, ja_commands = documented(args.japanese)
    problems = []
    for what, en, ja in (("options", en_options, ja_options), ("commands", en_commands, ja_commands)):
        if en - ja:
            problems.append(f"{args.japanese} lacks the {what} {' '.join(sorted(en - ja))}")
        if ja - en:
            problems.append(f"{args.english} lacks the {what} {' '.join(sorted(ja - en))}")
    if not en_options:
        problems.append(f"{args.english}: no options found")
    if args.help_of:
        text = subprocess.run([args.help_of, "--help"], stdout=subprocess.PIPE, text=True).stdout
        named = set(re.findall(r"(?<![\w-])--?[A-Za-z@][A-Za-z0-9-]*", text))
        program = args.help_of.rsplit("/", 1)[-1]
        usage = [line.split() for line in text.splitlines()]
        named_commands = {words[words.index(program) + 1] for words in usage
                          if words[:1] in (["usage:"], [program]) and program in words[:2]
                          and len(words) > words.index(program) + 1
                          and words[words.index(program) + 1][0].isalpha()}
        if named - en_options:
            problems.append(f"{args.english} lacks the options of --help: {' '.join(sorted(named - en_options))}")
        if named_commands - en_commands:
            problems.append(f"{args.english} lacks the commands of --help: {' '.join(sorted(named_commands - en_commands))}")
    for problem in problems:
        print(problem)
    print(f"{0 if problems else 1} passed, {1 if problems else 0} failed")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
