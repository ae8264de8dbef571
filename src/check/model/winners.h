// Which section wins each day, through the core's own key search, for next,
// days and their tests.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "check/model/calendar.h"
#include "check/model/data_file.h"
#include "check/model/section_walk.h"
#include "check/model/words.h"

namespace nubo::check {

Date nextDay(const Date& date);

// The lookup reads only the month, the day and the weekday (and GRPH), so its
// results are kept by those; the first line of each date key is searched
// once, not once for each day that names it, and only when some key line
// begins with it; with GRPH held the lookup reads no date, so it runs once.
class Winners {
public:
    Winners(const DataFile& file, bool grph);
    // The lookup result of this day (0: none applies).
    std::int32_t startOn(const Date& date) { return startOn(date.month, date.day, weekdayOf(date)); }
    // The same by the fields the lookup reads (weekday 0 Sunday .. 6 Saturday).
    std::int32_t startOn(int month, int day, int weekday);
    const Walk& walkFrom(std::int32_t start);
    const DataFile& file() const { return file_; }
    bool grph() const { return grph_; }

private:
    std::int32_t byDateKeys(int month, int day, int weekday);
    std::int32_t firstLine(std::size_t slot, const SearchText& text);

    const DataFile& file_;
    bool grph_;
    std::int32_t held_ = -1;            // with GRPH: the lookup result of every day; -1 not yet looked up
    std::vector<std::int32_t> starts_;  // by month, day and weekday; -1 not yet looked up
    std::map<std::int32_t, Walk> walks_;
    std::vector<std::string_view> keyHeads_;  // each CR LF "-" of the buffer and what follows, sorted
    std::vector<std::int32_t> firsts_;        // by kind and the key's digits: findFirst's answer; -1 not yet
};

// The first line with text that the section writes to NUBO.BAT (or runs, as
// "-S ..."), shown as show shows it; when it has none, "(writes only empty
// lines)" or "(writes no line)".
std::string firstLineShown(const Walk& walk, bool utf8);
// How the copy of the section ends: "end mark", "next key line", "error 5 ...".
std::string walkEndName(const Walk& walk);

struct KeyDates {
    const KeyLine* key;
    std::vector<Date> dates;     // the first ones from the given day on
    std::optional<Never> never;  // why it never wins, when it has no date
};

// The calendar repeats itself, weekdays included, every 400 years.
inline constexpr int daysIn400Years = 146097;
// From 0001-01-01 to 9999-12-31, the days nubocheck knows.
inline constexpr int daysUpTo9999 = 3652059;

// For each key line of the file, the next count days from "from" (itself
// included) on which its section wins, up to 9999-12-31.
std::vector<KeyDates> nextDates(const DataFile& file, const Date& from, int count, bool grph);
// The same through winners the caller keeps (and their section walks).
std::vector<KeyDates> nextDates(Winners& winners, const Date& from, int count);

}  // namespace nubo::check
