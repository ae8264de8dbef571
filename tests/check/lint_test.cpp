// One small data file for each thing lint reports, with its exact findings.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "agreement.h"
#include "check/commands/lint.h"
#include "check/model/calendar.h"
#include "check/model/data_file.h"
#include "check/model/recording_platform.h"

#include <nlohmann/json.hpp>

namespace nubo::check {
namespace {

// Each data file is as small as it can be and still show its finding; the
// findings are exact, "F" standing for the file's name.
struct Fixture {
    // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
    // and underscores, as GoogleTest demands.
    const char* name;
    // The raw bytes of the file. Line ends and the end mark are written out as escapes, because a
    // missing or odd one is often the very thing under test.
    std::string data;
    // The whole expected output, one line for each finding in the order lint gives them, each with
    // its line end. An empty string means that lint must find nothing.
    std::string findings;
};

// A failing case names its fixture, not its bytes.
void PrintTo(const Fixture& fixture, std::ostream* out) { *out << fixture.name; }

// Line and column count from 1, and the column counts bytes, not characters: in InvalidShiftJis,
// "ECHO " takes columns 1 to 5 and the two bytes 82 A0 take 6 and 7, so the stray 82 stands in
// column 8. Some rows sit exactly on a limit. PastTheBuffer has 3 + 5 + 10230 + 2 = 10240 bytes up
// to the end of its long line, so the 8 bytes from -E on are the ones left out. CommandOfLimit and
// CommandTooLong differ by a single byte, 124 against 125.
const Fixture fixtures[] = {
    {"ShortFile", "ab",
     R"(F:1:1: error: the file holds 2 bytes, fewer than 3: every run ends with nubo's invalid-file message and NUBO.BAT is not touched
)"},
    {"LfOnly", "t\n-E\nECHO x\n\x1a",
     R"(F:1:2: error: lines end in LF alone, not CR LF: nubo finds no key in this file, so every run ends with its no-data message; convert it with "nubocheck convert" or open it with "nubocheck edit", which write CR LF
)"},
    {"CrOnly", "t\r-E\rECHO x\r\x1a",
     R"(F:1:2: error: lines end in CR alone, not CR LF: nubo finds no key in this file, so every run ends with its no-data message; convert it with "nubocheck convert" or open it with "nubocheck edit", which write CR LF
)"},
    {"NoLineEnd", "one line only",
     R"(F:1:1: error: the file has no line end: nubo finds no key in it, so every run ends with its no-data message
)"},
    {"LfBeforeKey", "t\r\n-E\r\nx\n-D1\r\ny\r\n\x1a",
     R"(F:3:2: error: line ends in LF alone: nubo ends no line here, it reads on to the next CR, and the key '-D1' on the next line is not found
)"},
    {"CrBeforeKey", "t\r\n-E\r\nx\r-D1\r\ny\r\n\x1a",
     R"(F:3:2: error: line ends in CR alone: nubo steps over the byte behind it unseen ('-'), and the key '-D1' on the next line is not found
)"},
    {"KeyOnFirstLine", "-E\r\nECHO x\r\n\x1a",
     R"(F:1:1: warning: key '-E' on the first line is never found: nubo takes the first line as a title; put a title line in front
)"},
    {"IndentedKey", "t\r\n -D1\r\nECHO x\r\n\x1a",
     R"(F:2:1: warning: indented key '-D1' is no key line: nubo never finds it
)"},
    {"IndentedKeyInsideSection", "t\r\n-E\r\nECHO x\r\n\t-D2\r\n\x1a",
     R"(F:4:1: warning: indented key '-D2' is no key line: nubo never finds it; inside the section of -E (line 2) it is written to NUBO.BAT as the record '-D2' and the section goes on
)"},
    {"IndentedComment", "t\r\n-E\r\n 'note\r\n\x1a",
     R"(F:3:1: warning: indented comment is no comment: nubo writes it to NUBO.BAT as the record ''note' (section of -E, line 2)
)"},
    {"SmallLetters", "t\r\n-md1225\r\nx\r\n\x1a",
     R"(F:2:1: warning: '-md1225' is no key: keys are case-sensitive (-MD1225), so nubo never chooses this section; the line only ends the section in front of it
)"},
    {"BlankInside", "t\r\n-D 1\r\nx\r\n\x1a",
     R"(F:2:1: warning: '-D 1' is no key: a blank inside (-D1), so nubo never chooses this section; the line only ends the section in front of it
)"},
    {"MissingDigit", "t\r\n-MD122\r\nx\r\n-D\r\ny\r\n\x1a",
     R"(F:2:1: warning: '-MD122' is no key: -MD needs four digits, month and day, so nubo never chooses this section; the line only ends the section in front of it
F:4:1: warning: '-D' is no key: -D needs a weekday digit, so nubo never chooses this section; the line only ends the section in front of it
)"},
    {"TextGluedToKey", "t\r\n-D12\r\n-EXIT\r\n\x1a",
     R"(F:2:4: warning: read as the key -D1: the rest '2' becomes the section's first record; put a blank behind the key if that is meant
F:3:3: warning: read as the key -E: the rest 'XIT' becomes the section's first record; put a blank behind the key if that is meant
)"},
    {"RepeatedKey", "t\r\n-D1\r\na\r\n-D1\r\nb\r\n\x1a",
     R"(F:4:1: warning: key -D1 repeats that of line 2: nubo always takes the first, so this section is never chosen
)"},
    {"DaysThatNeverCome", "t\r\n-MD0230\r\n-MD0431\r\n-MD0001\r\n-MD1301\r\n\x1a",
     R"(F:2:1: warning: -MD0230 never comes: February has no day 30, so this section is never chosen
F:3:1: warning: -MD0431 never comes: April has no day 31, so this section is never chosen
F:4:1: warning: -MD0001 never comes: there is no month 00, so this section is never chosen
F:5:1: warning: -MD1301 never comes: there is no month 13, so this section is never chosen
)"},
    {"WeeksThatNeverCome", "t\r\n-MW1301\r\n-MW0101\r\n-MW0161\r\n-MW0117\r\n-D7\r\n\x1a",
     R"(F:2:1: warning: -MW1301 never comes: there is no month 13, so this section is never chosen
F:3:1: warning: -MW0101 never comes: the week of the month is 1 to 5 (days 1-7 to 29-31), so this section is never chosen
F:4:1: warning: -MW0161 never comes: the week of the month is 1 to 5 (days 1-7 to 29-31), so this section is never chosen
F:5:1: warning: -MW0117 never comes: the weekday is 0 (Sunday) to 6 (Saturday), so this section is never chosen
F:6:1: warning: -D7 never comes: the weekday is 0 (Sunday) to 6 (Saturday), so this section is never chosen
)"},
    {"LeapYearsOnly", "t\r\n-MD0229\r\na\r\n-MW0255\r\nb\r\n\x1a",
     R"(F:2:1: warning: -MD0229 comes only in leap years (every fourth year, as 2028): in other years this section is not chosen
F:4:1: warning: -MW0255 comes only in leap years whose 29 February is a Friday (e.g. 2008, 2036): in other years this section is not chosen
F:4:1: warning: key -MW0255 is never chosen in the whole 400-year cycle of the calendar: on every day it comes, a more specific key wins (the key -MD0229 of line 2); move its lines to the winning section, or remove it
)"},
    {"AlwaysBeaten", "t\r\n-D0 a\r\n-D1 b\r\n-D2 c\r\n-D3 d\r\n-D4 e\r\n-D5 f\r\n-D6 g\r\n-E\r\n\x1a",
     R"(F:9:1: warning: key -E is never chosen in the whole 400-year cycle of the calendar: on every day it comes, a more specific key wins (the keys -D0 of line 2, -D1 of line 3, -D2 of line 4 and 4 more); move its lines to the winning section, or remove it
)"},
    {"StackedKeys", "t\r\n-D1\r\n-D2\r\nECHO x\r\n-MD1225 \r\n-E\r\nECHO y\r\n\x1a",
     R"(F:2:1: warning: key -D1 is directly followed by the key line -D2: its section is empty (a key does not share the lines of the next one), so on Mondays that no more specific key takes, NUBO.BAT gets only an empty line; give -D1 its own copy of the lines below -D2
F:5:1: warning: key -MD1225 is directly followed by the key line -E: its section is empty (a key does not share the lines of the next one), so on 25 December, NUBO.BAT gets only an empty line; give -MD1225 its own copy of the lines below -E
)"},
    {"FifthWeek", "t\r\n-MW1055\r\na\r\n-MW0455\r\nb\r\n\x1a",
     R"(F:2:1: warning: -MW1055 is the fifth Friday of October, on days 29-31 only, not the last one: in 2026 it comes on 30 October, but in years whose October has four Fridays not at all; NUBO has no key for the last Friday: use the -MD key of each year's date
F:4:1: warning: -MW0455 is the fifth Friday of April, on days 29-30 only, not the last one: April 2026 has none, so in 2026 this section is not chosen; for the last Friday of April 2026 use its date: -MD0424
)"},
    {"Utf8ByteOrderMark", "\xEF\xBB\xBFt\r\n-E\r\nx\r\n\x1a",
     R"(F:1:1: warning: the file begins with a UTF-8 byte order mark: it was saved as UTF-8, not as Shift-JIS; save it as Shift-JIS (CP932), e.g. with "nubocheck convert"
)"},
    {"Utf8Text", "t\r\n-E\r\nECHO \xE3\x81\x82\xE3\x81\x84 x\r\n\x1a",
     R"(F:3:6: warning: UTF-8 text '\xE3\x81\x82\xE3\x81\x84', not Shift-JIS: nubo copies the bytes as they are, and DOS and Windows show them as other characters; save the file as Shift-JIS (CP932), e.g. with "nubocheck convert"
)"},
    {"InvalidShiftJis", "t\r\n-E\r\nECHO \x82\xA0\x82 x\r\nECHO \xFD\r\n\x1a",
     R"(F:3:8: warning: '\x82 ' is no Shift-JIS (CP932) character: DOS and Windows show it as another character or not at all; type the character again, or save the file as Shift-JIS (CP932)
F:4:6: warning: '\xFD' is no Shift-JIS (CP932) character: DOS and Windows show it as another character or not at all; type the character again, or save the file as Shift-JIS (CP932)
)"},
    // -Ｄ１, －ＭＤ１２２５, -Ｓ and －S as an input method's full-width mode types them.
    {"FullWidthKeys",
     "t\r\n-E\r\nx\r\n-\x82\x63\x82\x50\r\n\x81\x7C\x82\x6C\x82\x63\x82\x50\x82\x51\x82\x51\x82\x54\r\n\x1a",
     R"(F:4:1: warning: '-\x82c\x82P' is no key: it holds full-width or look-alike characters (-D1 in ASCII), so nubo never chooses this section; the line only ends the section in front of it; type it again as -D1 with the input method's full-width mode off
F:5:1: warning: '\x81|\x82l\x82c\x82P\x82Q\x82Q\x82T' is no key: it holds full-width or look-alike characters (-MD1225 in ASCII), so nubo never finds it; the line is copied like any other line; type it again as -MD1225 with the input method's full-width mode off
)"},
    // A Greek capital epsilon for the E.
    {"LookAlikeLetter", "t\r\n-D1\r\nx\r\n-\x83\xa3\r\ny\r\n\x1a",
     R"(F:4:1: warning: '-\x83\xA3' is no key: it holds full-width or look-alike characters (-E in ASCII), so nubo never chooses this section; the line only ends the section in front of it; type it again as -E with the input method's full-width mode off
)"},
    {"FullWidthS", "t\r\n-E\r\n\x81\x7CS copy a b\r\n-\x82\x72 copy a b\r\n\x1a",
     R"(F:3:1: warning: '\x81|S' is no -S: it holds full-width or look-alike characters, so nubo runs no command here; the line is written to NUBO.BAT as it is; type it again as -S with the input method's full-width mode off
F:4:1: warning: '-\x82r' is no -S: it holds full-width or look-alike characters, so nubo runs no command here; the line ends the section in front of it; type it again as -S with the input method's full-width mode off
)"},
    // 表 (95 5C) outside single quotes; the one inside them reaches the command unchanged.
    {"BackslashByte", "t\r\n-E\r\n-S echo \x95\x5c '\x95\x5c'\r\n  -S echo \x83\x5c\x94\x5c\r\n\x1a",
     R"(F:3:9: warning: the command holds '\x95\\', whose second byte is 5Ch: run by nubo on Linux, the shell reads that byte as a backslash, so the command gets other bytes; put the text in single quotes, inside which the shell keeps a backslash
F:4:11: warning: the command holds '\x83\\', '\x94\\', whose second byte is 5Ch: run by nubo on Linux, the shell reads that byte as a backslash, so the command gets other bytes; put the text in single quotes, inside which the shell keeps a backslash
)"},
    {"RunsIntoTheEnd", "t\r\n-D1\r\nECHO Monday\r\n-E\r\nECHO x\r\n",
     R"(F:4:1: error: the section of -E (chosen on every day that no date key takes) runs into the end of the data: nubo writes 2 records, then stops with run-time error 5; end the section with an end mark (Ctrl-Z) line
)"},
    {"LastLineWithoutCr", "t\r\n-E\r\nECHO x",
     R"(F:2:1: error: the section of -E (chosen on every day that no date key takes) runs into the end of the data: nubo writes 1 record, then stops with run-time error 5; end the section with an end mark (Ctrl-Z) line
)"},
    {"CommentWithoutCr", "t\r\n-E\r\n'note",
     R"(F:2:1: error: the section of -E (chosen on every day that no date key takes) runs into the end of the data: nubo writes 1 record, then stops with run-time error 5; end the section with an end mark (Ctrl-Z) line
)"},
    {"CommandTooLong", "t\r\n-E\r\n-S " + std::string(125, 'x') + "\r\n\x1a",
     R"(F:3:1: error: command of 125 bytes, over 124: on every day that no date key takes, nubo stops here with run-time error 5 and does not run it
)"},
    {"CommandOfLimit", "t\r\n-E\r\n-S " + std::string(124, 'x') + "\r\n\x1a", R"()"},
    {"SmallS", "t\r\n-D1\r\n-s copy\r\nECHO lost\r\n\x1a",
     R"(F:3:1: warning: '-s' ends the section of -D1 (chosen on Mondays) here: only a capital -S runs a command, so this line and those behind it are not copied
)"},
    {"PastTheBuffer", "t\r\n-D1\r\n" + std::string(10230, 'x') + "\r\n-E\r\ny\r\n\x1a",
     R"(F:2:1: error: the section of -D1 (chosen on Mondays) runs into the end of the data (cut at byte 10240): nubo writes 2 records, then stops with run-time error 5; end the section with an end mark (Ctrl-Z) line
F:4:1: warning: nubo reads only the first 10240 bytes: from here on (8 bytes) nothing takes part
F:4:1: warning: key '-E' lies past byte 10240: nubo never finds it, so its section is never chosen
)"},
    {"Clean", "t\r\n-MD1225\r\nECHO x\r\n-D1\r\n' c\r\n-S echo y\r\n-E\r\nECHO z\r\n\x1a", R"()"},
};

// Findings of single years speak of this one.
LintOptions in2026() {
    LintOptions options;
    // Without a fixed year the expected texts could not name dates. In 2026, 30 October is a
    // Friday, while April has Fridays only on 3, 10, 17 and 24: hence the two different findings
    // of FifthWeek. Another year here means new texts there.
    options.year = 2026;
    return options;
}

// Joins all findings into one text, so that a single comparison covers their number, order, places
// and words. The name "F" given here is the one that the expected texts begin with.
std::string findings(const std::string& data, const LintOptions& options = in2026()) {
    std::string out;
    for (const Finding& f : lint(data, options)) out += formatFinding("F", f) + "\n";
    return out;
}

// Has no state of its own; it only ties the tests below to the table. A new row in fixtures
// therefore runs through each TEST_P of this class, and must hold for all of them.
class LintFixture : public ::testing::TestWithParam<Fixture> {};

// An extra, missing or reordered finding fails as surely as a changed word. When lint's wording
// changes on purpose, the table has to change with it.
TEST_P(LintFixture, GivesItsFindings) { EXPECT_EQ(findings(GetParam().data), GetParam().findings); }

// Passes on each row's data with no filter, even the two bytes of ShortFile and the files without
// any key, so the helper has to cope with those too.
TEST_P(LintFixture, NextAgreesWithTheYearAndTheLookup) { expectNextAgrees(GetParam().data); }

// Names each case after its row instead of its index, as in
// Lint/LintFixture.GivesItsFindings/ShortFile. GoogleTest pairs tests with rows when it starts up,
// so the TEST_P further down is covered as well, although it comes after this line.
INSTANTIATE_TEST_SUITE_P(Lint, LintFixture, ::testing::ValuesIn(fixtures),
                         [](const ::testing::TestParamInfo<Fixture>& row) { return std::string(row.param.name); });

// "Never chosen" means: on no day of a whole 400-year cycle of the real
// calendar does the core's lookup choose the key (the lookup depends only on
// the month, the day and the weekday, so each is asked once).
TEST_P(LintFixture, NeverChosenKeysNeverWinIn400Years) {
    DataFile file(GetParam().data);
    // Below 3 bytes nubo stops with its invalid-file message, so there is no choice of a key to
    // compare. Of the rows, only ShortFile ends here.
    if (GetParam().data.size() < 3) return;
    // Maps month, day and weekday to the start that the lookup gave. At most 366 * 7 = 2562
    // entries arise, against 146097 days in the cycle, which keeps the test quick for every row.
    std::map<std::tuple<int, int, int>, std::int32_t> asked;
    // The starts of all sections chosen on some day. A day without a matching key adds 0, which
    // does no harm, since no section that the lookup finds starts there.
    std::set<std::int32_t> won;
    // Any 400 years in a row would do: they have 146097 days, exactly 20871 weeks, after which
    // dates and weekdays repeat. A shorter span could miss a rare pair, such as 29 February on a
    // certain weekday, and make a key look as if it never won.
    for (int year = 2000; year < 2400; ++year)
        for (int month = 1; month <= 12; ++month)
            for (int day = 1; day <= daysInMonth(year, month); ++day) {
                Date date{year, month, day};
                // try_emplace leaves an entry that is already there alone, and fresh tells whether
                // this one is new. The 0 only holds the place until the next line fills it in.
                auto [it, fresh] = asked.try_emplace({month, day, weekdayOf(date)}, 0);
                // The last argument is the GRPH choice. It stays false throughout, so this loop
                // says nothing about alternate sections.
                if (fresh) it->second = lookUp(file.buffer(), todayFor(date), false);
                won.insert(it->second);
            }
    // And every other key wins some day, unless its date never comes or it repeats a key.
    std::set<int> neverChosen, otherwiseLost;
    // Findings and keys are matched by line number alone. Only the codes that mean "loses on every
    // day" are gathered. A leap-year finding must not count as one: -MD0229 does win on some days
    // of the cycle, so it is expected among the winners.
    for (const Finding& f : lint(GetParam().data, in2026())) {
        if (f.code == "never-chosen") neverChosen.insert(f.line);
        if (f.code.starts_with("no-such-") || f.code == "repeated-key") otherwiseLost.insert(f.line);
    }
    for (const KeyLine& key : file.keys()) {
        // Leaves out keys that the lookup cannot reach or was not asked for. Without this they
        // would be missing from won and, having neither kind of finding, would fail as keys that
        // ought to win.
        if (!key.findable || key.kind == SectionKind::alternate) continue;
        bool wins = won.count(key.start) != 0;
        EXPECT_EQ(wins, !neverChosen.count(key.line) && !otherwiseLost.count(key.line))
            << key.key << " of line " << key.line;
    }
}

// Errors, and only errors, make lint exit with 1.
TEST(Lint, ErrorsAndWarnings) {
    // Tells whether lint gives at least one finding marked as an error. Only the flag is read, not
    // the words, so the default options do and no year needs to be set.
    auto anyError = [](const std::string& data) {
        for (const Finding& f : lint(data))
            if (f.error) return true;
        return false;
    };
    // The section of -E has no end mark behind it and runs into the end of the data, which is an
    // error.
    EXPECT_TRUE(anyError("t\r\n-E\r\nx\r\n"));
    // Here the end mark is present and the repeated key is only a warning, so findings alone must
    // not count as errors.
    EXPECT_FALSE(anyError("t\r\n-D1\r\na\r\n-D1\r\nb\r\n\x1a"));
}

// On a UTF-8 terminal the Japanese text of a finding is shown as characters.
TEST(Lint, ShiftJisShownAsCharactersWhenAsked) {
    LintOptions options = in2026();
    options.utf8 = true;
    // In Shift-JIS, 95 5C is one character whose second byte equals a backslash, and 82 A0 is an
    // ordinary one. The first has to survive conversion as a whole: split into its bytes, it would
    // show a stray backslash.
    std::string data = "t\r\n-E\r\n-S echo \x95\x5c\r\n ' \x82\xa0\r\n\x1a";
    // The place still counts the file's own bytes: "-S echo " takes 8, so the character stands in
    // column 9, whatever its length in UTF-8. In the second finding, the first of the two quotes
    // in a row opens the quotation and the other is the record's own comment mark; the blank in
    // front of it is gone from the record.
    EXPECT_EQ(findings(data, options),
              "F:3:9: warning: the command holds '\xE8\xA1\xA8', whose second byte is 5Ch: run by nubo on Linux, the "
              "shell reads that byte as a backslash, so the command gets other bytes; put the text in single quotes, "
              "inside which the shell keeps a backslash\n"
              "F:4:1: warning: indented comment is no comment: nubo writes it to NUBO.BAT as the record '' "
              "\xE3\x81\x82' (section of -E, line 2)\n");
}

// Only the file's first bytes were read: what the system says of its size counts.
TEST(Lint, SizeAsTheSystemGivesIt) {
    LintOptions proc = in2026();
    // The size given outweighs the bytes at hand: the same 11 bytes would be a sound file, yet the
    // only finding is about the size.
    proc.fileSize = 0;  // as for a file under /proc
    EXPECT_EQ(findings("t\r\n-E\r\nx\r\n\x1a", proc),
              "F:1:1: error: the system gives the file's size as 0 bytes: nubo takes it for fewer than 3, so every "
              "run ends with its invalid-file message; copy the text into a plain file\n");
    LintOptions large = in2026();
    large.fileSize = 20000000;
    EXPECT_EQ(findings("t\r\n-E\r\nx\r\n\x1a", large),
              "F:4:1: warning: nubo reads only the first 10240 bytes: from here on (19989760 bytes) nothing takes "
              "part\n");
}

TEST(Lint, Json) {
    // Yields one finding of each severity: the small letters give a warning, and the section of
    // -E, with no end mark, gives an error. The warning comes first, as its line does.
    std::vector<Finding> found = lint("t\r\n-md1225\r\n-E\r\nx\r\n", in2026());
    nlohmann::json json = nlohmann::json::parse(findingsJson("\xE6\x97\xA5.dat", found));
    // ASSERT rather than EXPECT, because the lines below reach into the array by index and make no
    // sense with another count.
    ASSERT_EQ(json.size(), 2u);
    // The whole object is compared, so a field added to the output fails here until it is added to
    // this text. A finding without advice still carries a hint, as an empty string.
    EXPECT_EQ(json[0], nlohmann::json::parse(R"({"file": "\u65e5.dat", "line": 2, "column": 1, "severity": "warning",
        "code": "small-letters", "message": "'-md1225' is no key: keys are case-sensitive (-MD1225), so nubo never chooses this section; the line only ends the section in front of it",
        "hint": ""})"));
    EXPECT_EQ(json[1]["severity"], "error");
    EXPECT_EQ(json[1]["code"], "runs-into-end");
    // The text form joins the advice to the message with a semicolon, as in the row
    // RunsIntoTheEnd; in JSON it stands in a field of its own.
    EXPECT_EQ(json[1]["hint"], "end the section with an end mark (Ctrl-Z) line");
    // No findings must still give a valid document, an empty array, so that a reader can parse the
    // output in every case.
    EXPECT_EQ(nlohmann::json::parse(findingsJson("F", {})), nlohmann::json::array());
    nlohmann::json missingFile = nlohmann::json::parse(findingsJson("NUBO.DAT", missingDataFile(false)));
    // With no file there is no line to point to, so the field is null and not a number that could
    // be taken for a place.
    EXPECT_TRUE(missingFile[0]["line"].is_null());
    EXPECT_EQ(missingFile[0]["code"], "missing-file");
}

}  // namespace
}  // namespace nubo::check
