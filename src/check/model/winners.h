// Which section wins each day, through the core's own key search, for next,
// days and their tests.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "check/model/calendar.h"
#include "check/model/data_file.h"
#include "check/model/section_walk.h"

namespace nubo::check {

Date nextDay(const Date& date);

// The lookup reads only the month, the day and the weekday (and GRPH), so its
// results are kept by those; and the first line of each date key is searched
// once, not once for each day that names it.
class Winners {
public:
    Winners(const DataFile& file, bool grph) : file_(file), grph_(grph), starts_(13 * 32 * 7, -1) {}
    // The lookup result of this day (0: none applies).
    std::int32_t startOn(const Date& date);
    const Walk& walkFrom(std::int32_t start);
    const DataFile& file() const { return file_; }
    bool grph() const { return grph_; }

private:
    std::int32_t byDateKeys(const Date& date);

    const DataFile& file_;
    bool grph_;
    std::vector<std::int32_t> starts_;  // by month, day and weekday; -1 not yet looked up
    std::map<std::int32_t, Walk> walks_;
    std::map<std::string, std::int32_t> firstLines_;  // by search text: findFirst's answer
};

// The first non-empty line the section writes to NUBO.BAT (or runs, as "-S..."), else empty.
std::string firstBatchLine(const Walk& walk);
// How the copy of the section ends: "end mark", "next key line", "error 5 ...".
std::string walkEndName(const Walk& walk);

struct KeyDates {
    const KeyLine* key;
    std::vector<Date> dates;  // the first ones from the given day on
    std::string never;        // why it never wins, when it has no date
};

inline constexpr int daysIn400Years = 146097;

// For each key line of the file, the next count days from "from" (itself
// included) on which its section wins, looking one 400-year cycle ahead.
std::vector<KeyDates> nextDates(const DataFile& file, const Date& from, int count, bool grph);
// The same through winners the caller keeps (and their section walks).
std::vector<KeyDates> nextDates(Winners& winners, const Date& from, int count);

}  // namespace nubo::check
