#!/usr/bin/python3
"""nubocheck year --html against the parser of the HTML standard and the text year view.

html5lib (Debian's python3-html5lib) is the WHATWG parsing algorithm that browsers use; in strict mode it
fails on every parse error a browser would silently mend. The page must also stand alone: no script, no
attribute that loads or links anything, no url() or @import in its style. Then each day's cell must carry
the same mark as that day in `nubocheck year` for the same file and year.

    year_html_test.py NUBOCHECK EXAMPLES_FOLDER
"""
import calendar
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

import html5lib

NUBOCHECK, EXAMPLES = sys.argv[1], sys.argv[2]
XHTML = "{http://www.w3.org/1999/xhtml}"

LEAP_YEAR_DATA = (b"t\r\n-MD0229\r\nECHO leap day\r\n\x1a\r\n-MW0253\r\nECHO fifth Tuesday of February\r\n\x1a\r\n"
                  b"-MW1111\r\nECHO first Monday of November\r\n-D0\r\nECHO Sunday, and no end mark\r\n")


def nubocheck(*args):
    return subprocess.run([NUBOCHECK, *args], check=True, capture_output=True).stdout


def text_marks(view, year):
    """The mark letter of every day in the text view: two months side by side, 4 columns a day."""
    marks, lines, row = {}, view.decode().split("\n"), 0
    for i, line in enumerate(lines):
        if not line.startswith("Su  Mo"):
            continue
        for week_line in lines[i + 1:i + 7]:
            if not week_line.strip():
                break
            for side in range(2):
                month = row * 2 + side + 1
                for w in range(7):
                    cell = week_line[side * 32 + w * 4:side * 32 + w * 4 + 3]
                    if cell.strip():
                        marks["%04d-%02d-%02d" % (year, month, int(cell[:2]))] = cell[2]
        row += 1
    return marks


class YearHtml(unittest.TestCase):
    def cases(self):
        folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, folder)
        leap, short = os.path.join(folder, "leap.dat"), os.path.join(folder, "short.dat")
        for path, data in ((leap, LEAP_YEAR_DATA), (short, b"ab")):
            with open(path, "wb") as out:
                out.write(data)
        yield os.path.join(EXAMPLES, "NUBO.DAT"), 2027
        for system in ("linux", "pc98", "windows"):
            yield os.path.join(EXAMPLES, system, "NUBO.DAT"), 2026
        yield os.path.join(EXAMPLES, "mistakes.dat"), 2027
        yield leap, 2028
        yield short, 2027

    def test_valid_standalone_and_the_same_marks_as_the_text_view(self):
        for name, year in self.cases():
            with self.subTest(file=name, year=year):
                page = nubocheck("year", "--html", str(year), name)
                tree = html5lib.HTMLParser(strict=True).parse(page)  # raises at the first parse error
                for element in tree.iter():
                    tag = element.tag.replace(XHTML, "")
                    self.assertNotIn(tag, ("script", "link", "img", "iframe", "object", "embed", "base"))
                    for attribute in element.attrib:
                        self.assertFalse(attribute in ("src", "href", "srcset", "action", "style")
                                         or attribute.startswith("on"), (tag, attribute))
                    if tag == "style":
                        self.assertNotRegex(element.text, r"url\(|@import")
                cells = {td.get("data-date"): td for td in tree.iter(XHTML + "td") if td.get("data-date")}
                self.assertEqual(len(cells), 366 if calendar.isleap(year) else 365)
                expected = text_marks(nubocheck("year", "--color=never", str(year), name), year)
                self.assertEqual({date: td.find(XHTML + "b").text for date, td in cells.items()}, expected)
                for date, td in cells.items():
                    self.assertEqual(td.find(XHTML + "b").tail, None)
                    self.assertEqual(td.text, str(int(date[-2:])))

    def test_a_printed_page_keeps_the_colours(self):
        page = nubocheck("year", "--html", "2027", os.path.join(EXAMPLES, "NUBO.DAT")).decode()
        self.assertIn("print-color-adjust:exact", page[page.index("@media print"):])

    def test_shift_jis_key_lines_shown_as_characters(self):
        with tempfile.NamedTemporaryFile(suffix=".dat") as data:
            data.write("t\r\n-D1 月曜日\r\nECHO x\r\n\x1a\r\n".encode("cp932"))
            data.flush()
            page = nubocheck("year", "--html", "2027", data.name).decode("utf-8")
        self.assertIn("<code>-D1 月曜日</code>", page)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
