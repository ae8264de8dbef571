/*
 * Works out which section wins each day of a year, then draws the result as a text calendar with a
 * legend below. The YearDays constructor does all the lookups once and stores them by month and
 * day, by key line and by lookup result. yearView only reads those tables, first for the grid and
 * then for the legend. The key pointers in them point into the file member, so they are good only
 * as long as their YearDays lives.
 */
#include "check/model/year_view.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

#include "check/model/calendar.h"
#include "check/model/data_file.h"
#include "check/model/section_walk.h"
#include "check/model/shown_text.h"
#include "check/model/winners.h"

namespace nubo::check {
namespace {

// A cell is the day in two columns and its mark; a blank between cells. Two
// months side by side keep the view within 80 columns.
constexpr int monthWidth = 7 * 3 + 6;
constexpr int monthsPerRow = 2;
// Two months of 27 columns and this gap of 5 make a line of 59 columns.
const std::string gap = "     ";

}  // namespace

// A key's letter is a capital because yearView turns it into a small one by arithmetic when the
// day fails.
Mark markFor(const KeyLine* key) {
    if (key == nullptr) return Mark{'.', "2", "none"};
    switch (key->kind) {
        case SectionKind::monthDay: return Mark{'M', "31", "month-day"};
        case SectionKind::monthWeek: return Mark{'W', "35", "month-week"};
        case SectionKind::weekday: return Mark{'D', "36", "weekday"};
        case SectionKind::fallback: return Mark{'E', "32", "default"};
        case SectionKind::alternate: return Mark{'A', "33", "alternate"};
    }
    return Mark{'?', "0", "?"};
}

namespace {

// An odd blank goes to the right: "June" in 27 columns gets 11 blanks before it and 12 after. Text
// wider than the width comes back whole.
std::string centred(const std::string& text, int width) {
    int left = (width - static_cast<int>(text.size())) / 2;
    if (left < 0) left = 0;
    std::string out(static_cast<std::size_t>(left), ' ');
    out += text;
    while (static_cast<int>(out.size()) < width) out += ' ';
    return out;
}

std::string trimRight(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

}  // namespace

// The members are set in the order the header declares them, so valid must stay declared before
// file, whose initialiser reads it. The winner table has 13 by 32 places so that months and days
// index it from 1.
YearDays::YearDays(std::string_view bytes, int y)
    : year(y),
      valid(bytes.size() >= 3),
      file(std::string(valid ? bytes : std::string_view())),
      winner(13, std::vector<const KeyLine*>(32, nullptr)),
      alternate(nullptr),
      alternateFails(false) {
    // With too few bytes the tables stay as they are: no winners, no counts, no alternate.
    if (!valid) return;
    Winners winners(file, false);
    for (int month = 1; month <= 12; ++month)
        for (int day = 1; day <= daysInMonth(year, month); ++day) {
            std::int32_t start = winners.startOn(Date{year, month, day});
            // A start of 0 means that no section applies; such days are counted under the null key
            // and their winner stays null.
            if (start == 0) {
                ++used[nullptr];
                continue;
            }
            const KeyLine* key = file.keyBehind(start);
            winner[month][day] = key;
            ++used[key];
            // Stored under the lookup result, while failing() searches by the key's own start, so
            // the two numbers must agree for a key to be found.
            fails[start] = winners.walkFrom(start).failed();
        }
    // The second lookup, with true, is for GRPH held. It is asked for 1 January alone, and its
    // answer stands for the whole year.
    Winners grph(file, true);
    std::int32_t held = grph.startOn(Date{year, 1, 1});
    alternate = held == 0 ? nullptr : file.keyBehind(held);
    alternateFails = alternate != nullptr && grph.walkFrom(held).failed();
}

// A null key never fails, and neither does a key whose start won no day.
bool YearDays::failing(const KeyLine* key) const {
    auto found = key == nullptr ? fails.end() : fails.find(key->start);
    return found != fails.end() && found->second;
}

// The count is found by the key's address, so key must be an element of this object's file.keys();
// a copy of one would show 0 days.
std::string YearDays::usage(const KeyLine& key) const {
    int days = used.count(&key) ? used.at(&key) : 0;
    return key.key + " (line " + std::to_string(key.line) + ", " + std::to_string(days) +
           (days == 1 ? " day" : " days") + (failing(&key) ? ", ends in run-time error 5" : "") + ")";
}

std::string yearView(std::string_view bytes, int year, bool colour, std::optional<Date> today) {
    YearDays days(bytes, year);
    const DataFile& file = days.file;
    bool valid = days.valid;
    // Not const, because the legend reads used[nullptr], and a const map has no operator[].
    auto& used = days.used;
    auto failing = [&](const KeyLine* key) { return days.failing(key); };
    const auto& winner = days.winner;

    bool thisYear = today && today->year == year;
    std::string out = trimRight(centred(std::to_string(year), monthsPerRow * monthWidth + gap.size())) + "\n\n";
    for (int row = 0; row < 12 / monthsPerRow; ++row) {
        std::string line;
        for (int c = 0; c < monthsPerRow; ++c)
            line += centred(monthName(row * monthsPerRow + c + 1), monthWidth) + (c + 1 < monthsPerRow ? gap : "");
        out += trimRight(line) + "\n";
        line.clear();
        for (int c = 0; c < monthsPerRow; ++c)
            line += std::string("Su  Mo  Tu  We  Th  Fr  Sa ") + (c + 1 < monthsPerRow ? gap : "");
        out += trimRight(line) + "\n";
        // Six lines are needed at most: a month of 31 days that begins in the last column fills 6
        // + 31 = 37 cells, more than five weeks hold.
        for (int week = 0; week < 6; ++week) {
            line.clear();
            bool any = false;
            for (int c = 0; c < monthsPerRow; ++c) {
                int month = row * monthsPerRow + c + 1;
                int offset = weekdayOf(Date{year, month, 1});
                for (int cell = 0; cell < 7; ++cell) {
                    // With an offset of 3, week 0 has day 1 in cell 3, and week 1 begins with 7 +
                    // 0 - 3 + 1 = day 5. Results below 1 or past the month's end are blank cells.
                    int day = week * 7 + cell - offset + 1;
                    if (cell > 0) line += ' ';
                    if (day < 1 || day > daysInMonth(year, month)) {
                        // As wide as a day and its mark, so that the columns and the second month
                        // stay in line.
                        line += "   ";
                        continue;
                    }
                    any = true;
                    const KeyLine* key = winner[month][day];
                    Mark mark = markFor(key);
                    char letter = mark.letter;
                    // 'M' becomes 'm'. The '.' of a day without a section is never shifted, since
                    // failing() is false for null.
                    if (failing(key)) letter = static_cast<char>(letter - 'A' + 'a');
                    // Day 7 won by a weekday section gives " 7D", day 25 gives "25D"; the last 0
                    // ends the string.
                    char text[4] = {static_cast<char>(day < 10 ? ' ' : '0' + day / 10),
                                    static_cast<char>('0' + day % 10), letter, 0};
                    bool isToday = thisYear && today->month == month && today->day == day;
                    // The SGR parameters add up: a failing weekday section on today's date gives
                    // "36;4;7", which is cyan, underlined and reversed.
                    line += painted(text, std::string(mark.colour) + (failing(key) ? ";4" : "") + (isToday ? ";7" : ""),
                                    colour);
                }
                if (c + 1 < monthsPerRow) line += gap;
            }
            // A week in which neither month has a day is dropped, so a row of months takes only
            // the lines it needs.
            if (any) out += trimRight(line) + "\n";
        }
        out += "\n";
    }

    // The grid above has been drawn with '.' on each day; this message takes the place of the
    // legend.
    if (!valid) {
        out += "The data file holds fewer than 3 bytes: every run ends with nubo's invalid-file message.\n";
        return out;
    }
    // The legend: each mark, then the key lines that win days with it.
    for (SectionKind kind : dateKeyOrder) {
        std::string keys;
        for (const KeyLine& key : file.keys())
            if (key.kind == kind && used.count(&key)) keys += (keys.empty() ? "" : ", ") + days.usage(key);
        // Also what makes the search below sure to find a key: keys is empty exactly when no key
        // of this kind has won a day.
        if (keys.empty()) continue;
        Mark mark = markFor(&*std::find_if(file.keys().begin(), file.keys().end(),
                                           [&](const KeyLine& k) { return k.kind == kind && used.count(&k); }));
        char head[32];
        // The name is padded to 11 columns, so the key lists begin in the same column as the text
        // of the "none" line below.
        std::snprintf(head, sizeof head, "%c  %-11s", mark.letter, mark.name);
        out += painted(head, mark.colour, colour) + " " + keys + "\n";
    }
    // Asked with count first, since used[nullptr] on its own would add an entry of 0 days.
    if (used.count(nullptr))
        out += painted(".  none      ", markFor(nullptr).colour, colour) + "  " + std::to_string(used[nullptr]) +
               (used[nullptr] == 1 ? " day" : " days") + ": no section applies, nubo prints its no-data message\n";
    // fails also holds the starts that end well, with false, so its values must be looked at and
    // not just its size.
    bool anyFailing = false;
    for (const auto& [start, failed] : days.fails) anyFailing = anyFailing || failed;
    if (anyFailing) out += painted("a small letter", "4", colour) + ": that day's run ends in run-time error 5\n";
    if (thisYear && colour) out += painted("today", "7", colour) + ": " + formatDate(*today) + "\n";
    if (const KeyLine* alt = days.alternate)
        out += "While GRPH is held: the alternate section " + alt->key + " (line " + std::to_string(alt->line) + ")" +
               (days.alternateFails ? ", ends in run-time error 5" : "") + "\n";
    else
        out += "While GRPH is held: no alternate section, nubo prints its no-data message\n";
    return out;
}

}  // namespace nubo::check
