// One small data file for each thing lint reports, with its exact findings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "agreement.h"
#include "check/lint.h"

namespace nubo::check {
namespace {

// Each data file is as small as it can be and still show its finding; the
// findings are exact, "F" standing for the file's name.
struct Fixture {
    const char* name;
    std::string data;
    std::string findings;
};

const Fixture fixtures[] = {
    {"ShortFile", "ab",
     R"(F:1:1: error: the file holds 2 bytes, fewer than 3: every run ends with nubo's invalid-file message and NUBO.BAT is not touched
)"},
    {"LfOnly", "t\n-E\nECHO x\n\x1a",
     R"(F:1:2: error: lines end in LF alone, not CR LF: nubo finds no key in this file, so every run ends with its no-data message
)"},
    {"CrOnly", "t\r-E\rECHO x\r\x1a",
     R"(F:1:2: error: lines end in CR alone, not CR LF: nubo finds no key in this file, so every run ends with its no-data message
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
F:4:1: warning: key -MW0255 is never chosen: on every day it comes, a more specific key wins
)"},
    {"AlwaysBeaten", "t\r\n-D0\r\n-D1\r\n-D2\r\n-D3\r\n-D4\r\n-D5\r\n-D6\r\n-E\r\n\x1a",
     R"(F:9:1: warning: key -E is never chosen: on every day it comes, a more specific key wins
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

std::string findings(const std::string& data) {
    std::string out;
    for (const Finding& f : lint(data)) out += formatFinding("F", f) + "\n";
    return out;
}

class LintFixture : public ::testing::TestWithParam<Fixture> {};

TEST_P(LintFixture, GivesItsFindings) { EXPECT_EQ(findings(GetParam().data), GetParam().findings); }

TEST_P(LintFixture, NextAgreesWithTheYearAndTheLookup) { expectNextAgrees(GetParam().data); }

INSTANTIATE_TEST_SUITE_P(Lint, LintFixture, ::testing::ValuesIn(fixtures),
                         [](const ::testing::TestParamInfo<Fixture>& row) { return std::string(row.param.name); });

// Errors, and only errors, make lint exit with 1.
TEST(Lint, ErrorsAndWarnings) {
    auto anyError = [](const std::string& data) {
        for (const Finding& f : lint(data))
            if (f.error) return true;
        return false;
    };
    EXPECT_TRUE(anyError("t\r\n-E\r\nx\r\n"));
    EXPECT_FALSE(anyError("t\r\n-D1\r\na\r\n-D1\r\nb\r\n\x1a"));
}

}  // namespace
}  // namespace nubo::check
