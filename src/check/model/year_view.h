// nubocheck year: a twelve-month calendar of which section wins each day.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "check/model/calendar.h"
#include "check/model/data_file.h"

namespace nubo::check {

// How the year view, next and days mark a day's winning section.
struct Mark {
    char letter;
    const char* colour;  // SGR parameters
    const char* name;
};
Mark markFor(const KeyLine* key);  // nullptr: no section applies

// The section that wins each day of a year, by the core's own lookup, as the
// text view and the HTML calendar show it. Not copied: it points into file.
struct YearDays {
    YearDays(std::string_view bytes, int year);
    YearDays(const YearDays&) = delete;
    YearDays& operator=(const YearDays&) = delete;

    int year;
    bool valid;  // at least 3 bytes, else every run ends with the invalid-file message
    DataFile file;
    std::vector<std::vector<const KeyLine*>> winner;  // [month][day], nullptr: none applies
    std::map<const KeyLine*, int> used;               // days won, nullptr: no section
    std::map<std::int32_t, bool> fails;               // by lookup result: the copy ends in an error
    const KeyLine* alternate;                         // the section while GRPH is held
    bool alternateFails;

    bool failing(const KeyLine* key) const;
    // "-MD1225 (line 2, 1 day)", with ", ends in run-time error 5" when it does.
    std::string usage(const KeyLine& key) const;
};

// With colour, today is shown reversed when it lies in the year.
std::string yearView(std::string_view bytes, int year, bool colour, std::optional<Date> today = std::nullopt);

// The year as a standalone HTML page (UTF-8, no scripts, no external
// resources, printable), the same calendar as yearView (year_html.cpp).
std::string yearHtml(std::string_view bytes, int year, const std::string& fileName);

}  // namespace nubo::check
