// next against the core's lookup and the year view over a whole Gregorian
// cycle, the reasons a key never wins, and the conversion both ways.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "agreement.h"
#include "check/model/editable_text.h"
#include "check/model/recording_platform.h"
#include "check/model/winners.h"
#include "check/model/year_view.h"
#include "file_bytes.h"
#include "selection/section_lookup.h"

namespace nubo::check {
namespace {

// An empty result stands for a key that wins some day, so a table of expected reasons can hold ""
// for such keys and compare every entry the same way.
std::string neverText(const KeyDates& entry) { return entry.never ? neverWords(*entry.never) : ""; }

// A sparse index that grows with the date: 13 slots per year for months 1 to 12 and 32 per month
// for days 1 to 31, so no two dates collide. 2001-01-01 gives (0 * 13 + 1) * 32 + 1 = 33. Years
// before 2001 would make it negative.
int dayIndex(const Date& d) { return ((d.year - 2001) * 13 + d.month) * 32 + d.day; }

// The year view's mark of each day, read back from its text: (month, day) -> letter.
std::map<int, char> yearMarks(const std::string& view) {
    // The key is month * 32 + day, the same formula the caller uses to read a mark; the two have
    // to change together.
    std::map<int, char> marks;
    std::istringstream lines(view);
    std::string line;
    int band = -1;
    while (std::getline(lines, line)) {
        // Each weekday heading opens a new band of two months side by side, so the third heading
        // (band 2) starts May on the left and June on the right.
        if (line.rfind("Su  Mo", 0) == 0) {
            ++band;
            continue;
        }
        // Only rows of day numbers and mark letters pass; month titles, legends and anything after
        // the sixth band are skipped, since their characters would be misread as cells.
        if (band < 0 || band >= 6 || line.empty() ||
            line.find_first_not_of(" 0123456789.MWDEAmwdea") != std::string::npos)
            continue;
        for (int side = 0; side < 2; ++side)
            for (int cell = 0; cell < 7; ++cell) {
                // A cell is four characters wide (tens, units, mark, blank) and the right-hand
                // month begins at column 32. Cell 2 of the right side is therefore read from
                // column 32 + 8 = 40.
                std::size_t at = static_cast<std::size_t>(side * 32 + cell * 4);
                // A row may end early, and a cell without a units digit is a blank before the 1st
                // or after the last day of the month.
                if (at + 3 > line.size() || line[at + 1] == ' ') continue;
                int day = (line[at] == ' ' ? 0 : line[at] - '0') * 10 + (line[at + 1] - '0');
                marks[(band * 2 + side + 1) * 32 + day] = line[at + 2];
            }
    }
    return marks;
}

}  // namespace

// Turns the per-key lists of nextDates into a table of one winner per day, then walks the whole
// cycle and compares that table with the core's lookup, and without GRPH also with the marks of
// the year view.
void expectNextAgrees(const std::string& data) {
    DataFile file(data);
    const Date from{2001, 1, 1};
    for (bool grph : {false, true}) {
        // A null pointer means that no key wins the day. The size is the index of the first day
        // after the cycle, so 2400-12-31, the last day stored, still fits.
        std::vector<const KeyLine*> next(static_cast<std::size_t>(dayIndex(Date{2401, 1, 1})));
        for (const KeyDates& entry : nextDates(file, from, daysIn400Years, grph)) {
            // A key has either dates or a reason for having none, never both and never neither.
            EXPECT_EQ(entry.dates.empty(), entry.never.has_value()) << entry.key->key << " line " << entry.key->line;
            for (const Date& d : entry.dates) {
                if (d.year > 2400) break;  // the next cycle repeats this one
                // Two keys may not claim the same day; the slot must still be empty when a key
                // takes it.
                EXPECT_EQ(next[static_cast<std::size_t>(dayIndex(d))], nullptr);
                next[static_cast<std::size_t>(dayIndex(d))] = entry.key;
            }
        }
        // The core's lookup on every day; it is given the day's parts and GRPH alone, so it is asked once per parts.
        std::vector<std::int32_t> core(10 * 10 * 10 * 10 * 10, -1);
        // The walk starts on January 1, so the marks are filled before the first day is compared,
        // and they are replaced at each new year.
        Date day = from;
        int wrong = 0;
        std::map<int, char> marks;
        for (int i = 0; i < daysIn400Years; ++i, day = nextDay(day)) {
            if (!grph && day.month == 1 && day.day == 1) marks = yearMarks(yearView(data, day.year, false));
            DateParts parts = makeDateParts(todayFor(day));
            // The five digits month, day and weekday form the index: December 25 on a Friday (5)
            // gives 12255. At most 366 * 7 = 2562 slots are used, so the core is asked far less
            // often than once for each day of the cycle.
            std::size_t input = static_cast<std::size_t>((((parts.month[0] - '0') * 10 + parts.month[1] - '0') * 100 +
                                                          (parts.day[0] - '0') * 10 + parts.day[1] - '0') *
                                                             10 +
                                                         parts.weekday - '0');
            if (core[input] < 0) core[input] = lookUp(file.buffer(), todayFor(day), grph);
            // A file of fewer than three bytes is expected to have no winner on any day, whatever
            // the lookup returned.
            const KeyLine* expected = data.size() < 3 ? nullptr : file.keyBehind(core[input]);
            const KeyLine* got = next[static_cast<std::size_t>(dayIndex(day))];
            // The pointers are compared, so a second key with the same text on another line counts
            // as a mismatch. Each mismatch is counted, but only the first three are printed,
            // together with those of the year view.
            if (got != expected && ++wrong <= 3) ADD_FAILURE() << formatDate(day) << (grph ? " with GRPH" : "");
            if (grph || data.size() < 3) continue;
            char letter = markFor(expected).letter;
            // The year view shows the mark in small letters when walking the winning section
            // fails, so M becomes m.
            if (expected != nullptr && walkSection(file.buffer(), expected->start).failed())
                letter = static_cast<char>(letter - 'A' + 'a');
            if (marks[day.month * 32 + day.day] != letter && ++wrong <= 3)
                ADD_FAILURE() << "year view on " << formatDate(day) << ": " << marks[day.month * 32 + day.day];
        }
        // Catches the mismatches past the third, which were counted without a message of their
        // own.
        EXPECT_EQ(wrong, 0);
    }
}

namespace {

TEST(Next, ExampleAgreesOverA400YearCycle) { expectNextAgrees(testing::fileBytes(NUBOCHECK_EXAMPLE).value()); }

TEST(Next, MistakesAgreeOverA400YearCycle) {
    // The other file is found by replacing the last eight characters of the example's path, so the
    // example's file name has to stay eight characters long.
    expectNextAgrees(
        testing::fileBytes(
            std::string(NUBOCHECK_EXAMPLE).replace(std::string(NUBOCHECK_EXAMPLE).size() - 8, 8, "mistakes.dat"))
            .value());
}

// Lines of dashes, every kind of key, and keys that reach the last bytes of
// the buffer, where a search text no longer fits.
TEST(Next, DashLinesAndKeysAtTheBufferEndAgree) {
    std::string data = "t\r\n-MW1216\r\nECHO -----\r\n";
    // The days run from 10 to 29 and then start again, so the second twenty keys repeat the first
    // twenty and must win nothing.
    for (int i = 0; i < 40; ++i)
        data += "ECHO --- " + std::to_string(i) + "\r\n-MD12" + std::to_string(10 + i % 20) + "\r\n";
    data += "-D3\r\nECHO -\r\n-E\r\n";
    // The filler line ends at byte 10230, so -D1 and its line end take it to 10235 and the seven
    // bytes of -MD1225 to 10242. Only "-MD12" lies within the first 10240 bytes. A change to the
    // keys at the end needs the 12 adjusted.
    data += std::string(10240 - data.size() - 12, 'x') + "\r\n-D1\r\n-MD1225";
    ASSERT_EQ(data.size(), 10240u + 2);
    expectNextAgrees(data);
}

TEST(Next, WhyAKeyNeverWins) {
    const std::string data =
        "t\r\n-MD0230\r\n-MD1301\r\n-MW0161\r\n-MW0117\r\n-D9\r\n-D1\r\na\r\n-D1\r\nb\r\n-MD0229\r\n-A\r\n"
        "-D0\r\n-D2\r\n-D3\r\n-D4\r\n-D5\r\n-D6\r\n-E\r\n\x1a";
    struct Row {
        const char* key;
        int line;
        const char* never;  // empty: it wins
    } rows[] = {
        {"-MD0230", 2, "February has no day 30"},
        {"-MD1301", 3, "there is no month 13"},
        {"-MW0161", 4, "there is no week 6 in a month (weeks 1 to 5: days 1-7 to 29-31)"},
        {"-MW0117", 5, "there is no weekday 7 (0 Sunday to 6 Saturday)"},
        {"-D9", 6, "there is no weekday 9 (0 Sunday to 6 Saturday)"},
        {"-D1", 7, ""},
        {"-D1", 9, "line 7 has the same key and comes first"},
        {"-MD0229", 11, ""},
        {"-A", 12, "the alternate section is chosen only while GRPH is held (--grph)"},
        {"-D0", 13, ""},
        {"-D2", 14, ""},
        {"-D3", 15, ""},
        {"-D4", 16, ""},
        {"-D5", 17, ""},
        {"-D6", 18, ""},
        {"-E", 19,
         "a more specific key wins each of its days: -D1 (line 7), -MD0229 (line 11), -D0 (line 13), -D2 (line 14), "
         "-D3 (line 15), -D4 (line 16), -D5 (line 17), -D6 (line 18)"},
    };
    DataFile file(data);
    std::vector<KeyDates> next = nextDates(file, Date{2026, 12, 21}, 2, false);
    // The loop below indexes both lists in step, so a different count has to stop the test here.
    ASSERT_EQ(next.size(), std::size(rows));
    for (std::size_t i = 0; i < next.size(); ++i) {
        EXPECT_EQ(next[i].key->key, rows[i].key);
        EXPECT_EQ(next[i].key->line, rows[i].line);
        EXPECT_EQ(neverText(next[i]), rows[i].never) << rows[i].key;
    }
    // The leap day's next two: 2028 and 2032.
    EXPECT_EQ(formatDate(next[7].dates.at(0)), "2028-02-29");
    // Entry 7 is -MD0229. 2028-02-29 is a Tuesday and 2032-02-29 a Sunday, so it wins here over
    // -D2 and -D0, which are in the file too.
    EXPECT_EQ(formatDate(next[7].dates.at(1)), "2032-02-29");
    // While GRPH is held only the alternate section wins, every day.
    for (const KeyDates& entry : nextDates(file, Date{2026, 12, 21}, 2, true))
        EXPECT_EQ(entry.dates.size(), entry.key->kind == SectionKind::alternate ? 2u : 0u) << entry.key->key;
}

TEST(Next, NearTheEndOfTime) {
    DataFile file("t\r\n-MD0101\r\nx\r\n\x1a");
    std::vector<KeyDates> next = nextDates(file, Date{9999, 6, 1}, 1, false);
    // The next January 1 after 9999-06-01 would fall in the year 10000, so the list is empty
    // although the key itself names a real day.
    EXPECT_EQ(neverText(next.at(0)), "none of its days is left up to 9999-12-31");
}

// A key beaten on every day it names is said to be beaten only when the days
// up to 9999-12-31 hold a whole cycle: from 9600-01-01 on they do, a day later not.
TEST(Next, TheLastWholeCycle) {
    DataFile file("t\r\n-D0\r\n-D1\r\n-D2\r\n-D3\r\n-D4\r\n-D5\r\n-D6\r\n-E\r\nx\r\n\x1a");
    struct Row {
        Date from;
        const char* never;
    } rows[] = {
        {{9599, 12, 31},
         "a more specific key wins each of its days: -D0 (line 2), -D1 (line 3), -D2 (line 4), "
         "-D3 (line 5), -D4 (line 6), -D5 (line 7), -D6 (line 8)"},
        {{9600, 1, 1},
         "a more specific key wins each of its days: -D0 (line 2), -D1 (line 3), -D2 (line 4), "
         "-D3 (line 5), -D4 (line 6), -D5 (line 7), -D6 (line 8)"},
        {{9600, 1, 2}, "none of its days is left up to 9999-12-31"},
    };
    for (const Row& row : rows) {
        // From 9600-01-01 to 9999-12-31 there are exactly 146097 days, one full cycle; starting on
        // January 2 leaves 146096. Entry 7 is -E, behind the seven weekday keys.
        std::vector<KeyDates> next = nextDates(file, row.from, 1, false);
        EXPECT_EQ(neverText(next.at(7)), row.never) << formatDate(row.from);
    }
}

// Past one 400-year cycle the dates go on, in order, up to 9999-12-31 and no further.
TEST(Next, PastOneCycle) {
    DataFile file("t\r\n-MD0101\r\nx\r\n\x1a\r\n-MW0250\r\ny\r\n\x1a");
    // One date a year from 2001 makes the 400th fall in 2400 and the 401st in 2401, the first one
    // beyond the cycle.
    std::vector<KeyDates> next = nextDates(file, Date{2001, 1, 1}, 401, false);
    ASSERT_EQ(next.at(0).dates.size(), 401u);
    EXPECT_EQ(formatDate(next[0].dates[399]), "2400-01-01");
    EXPECT_EQ(formatDate(next[0].dates[400]), "2401-01-01");
    // The fifth Sunday of February: 2004, 2032, .., then the same 400 years on.
    std::vector<KeyDates> all = nextDates(file, Date{2001, 1, 1}, daysUpTo9999, false);
    // Week 5 begins on day 29, so -MW0250 can only mean a February 29 that is a Sunday. Its key
    // stands behind an end mark line and is still listed.
    const std::vector<Date>& leap = all.at(1).dates;
    ASSERT_FALSE(leap.empty());
    EXPECT_EQ(formatDate(leap.front()), "2004-02-29");
    EXPECT_EQ(leap.back().year, 9976);
    // A cycle has 13 such Sundays, and 2001 to 9999 is 20 cycles less the year 10000, whose
    // February 29 is a Tuesday: 13 * 20 = 260.
    EXPECT_EQ(leap.size(), 260u);
    // Comparing the texts orders the dates, because the year has four digits throughout and month
    // and day have two.
    for (std::size_t i = 1; i < leap.size(); ++i) EXPECT_LT(formatDate(leap[i - 1]), formatDate(leap[i]));
    EXPECT_EQ(all.at(0).dates.size(), 7999u);  // 2001 to 9999
}

// Conversion: what comes back byte for byte, and what is refused and where.
TEST(EditableText, BothWays) {
    struct Row {
        const char* label;
        std::string data;
        std::string text;
    } rows[] = {
        {"end mark last", "t\r\n-E\r\n\x93\xfa\x96\x7b\r\n\x1a", "t\n-E\n日本\n\xE2\x90\x9A end mark"},
        {"end mark and a line end", "t\r\n-E\r\nx\r\n\x1a\r\n", "t\n-E\nx\n\xE2\x90\x9A end mark\n"},
        {"end mark between sections", "t\r\n-D1\r\nx\r\n\x1a\r\n-E\r\ny\r\n\x1a",
         "t\n-D1\nx\n\xE2\x90\x9A end mark\n-E\ny\n\xE2\x90\x9A end mark"},
        {"text behind the end mark", "t\r\n-E\r\nx\r\n\x1a\r\nnotes\r\n", "t\n-E\nx\n\xE2\x90\x9A end mark\nnotes\n"},
        {"Ctrl-Z inside a line and half-width kana", "t\r\n-E\r\nECHO \x1a\xb1\r\n\x1a",
         "t\n-E\nECHO \x1a\xEF\xBD\xB1\n\xE2\x90\x9A end mark"},
        {"empty", "", ""},
    };
    // Each row is converted in both directions from its own literal, so an error in one direction
    // cannot be hidden by the same error in the other. Only an 0x1A alone on its line becomes the
    // end mark text; one inside a line stays as it is.
    for (const Row& row : rows) {
        Conversion text = editableText(row.data);
        EXPECT_FALSE(text.refused()) << row.label << ": " << text.why;
        EXPECT_EQ(text.bytes, row.text) << row.label;
        Conversion back = dataBytes(row.text);
        EXPECT_FALSE(back.refused()) << row.label << ": " << back.why;
        EXPECT_EQ(back.bytes, row.data) << row.label;
    }
    std::string example = testing::fileBytes(NUBOCHECK_EXAMPLE).value();
    EXPECT_EQ(dataBytes(editableText(example).bytes).bytes, example);
}

TEST(EditableText, TextToData) {
    struct Row {
        const char* label;
        std::string text;
        std::string data;
    } rows[] = {
        {"CR LF in, a byte-order mark dropped, the end mark added", "\xEF\xBB\xBFt\r\n-E\r\nx\r\n",
         "t\r\n-E\r\nx\r\n\x1a"},
        {"no last line end", "t\n-E\nx", "t\r\n-E\r\nx\r\n\x1a"},
    };
    for (const Row& row : rows) {
        // These texts do not come back unchanged, so only one direction is tested. Without a last
        // line end, CR LF is added first, so that the end mark stands on a line of its own.
        Conversion data = dataBytes(row.text);
        EXPECT_FALSE(data.refused()) << row.label << ": " << data.why;
        EXPECT_EQ(data.bytes, row.data) << row.label;
    }
}

TEST(EditableText, Refusals) {
    struct Row {
        bool toText;
        std::string in;
        // Both count from 1, and the column counts characters, not bytes: in "ECHO 日本 €" the euro
        // sign is column 9, though it is the 13th byte.
        int line, column;
        const char* why;
    } rows[] = {
        {true, "t\r\n-E\nx\r\n", 2, 3,
         "the line ends in LF alone, which an editor would turn into a line end of its own"},
        {true, "t\r\n-E\rx\r\n", 2, 3,
         "the line ends in CR alone, which an editor would turn into a line end of its own"},
        {true, "t\r\nECHO \x81\r\n", 2, 6, "the byte 81 is not Shift-JIS (CP932)"},
        {true, "t\r\nECHO \x81\x7f\r\n", 2, 6, "the bytes 81 7F are not Shift-JIS (CP932)"},
        {true, "t\r\nECHO \xa0\r\n", 2, 6, "the byte A0 is not Shift-JIS (CP932)"},
        {true, "t\r\n\x87\x90\r\n", 2, 1,
         "the bytes 87 90 would be written back as other bytes (Shift-JIS has another code for the same character)"},
        {false, "t\n-E\nECHO 日本 €\n", 3, 9, "\"€\" cannot be written in Shift-JIS (CP932)"},
        {false, "t\n-E\n\xE2\x90\x9A\n", 3, 1,
         "\"\xE2\x90\x9A\" cannot be written in Shift-JIS (CP932); the end mark is a line of \"\xE2\x90\x9A end mark\" "
         "alone"},
        {false, "t\nECHO \xff\n", 2, 6, "bytes that are not UTF-8"},
        {false, "t\nECHO a\rb\n", 2, 7, "a CR alone, which is no line end in NUBO.DAT"},
    };
    for (const Row& row : rows) {
        // The flag picks the direction, since each direction has refusals of its own.
        Conversion out = row.toText ? editableText(row.in) : dataBytes(row.in);
        EXPECT_EQ(out.line, row.line) << row.why;
        EXPECT_EQ(out.column, row.column) << row.why;
        EXPECT_EQ(out.why, row.why);
    }
}

}  // namespace
}  // namespace nubo::check
