// nubocheck year: a twelve-month calendar of which section wins each day.
#pragma once

#include "check/calendar.h"

#include <optional>
#include <string>
#include <string_view>

namespace nubo::check {

struct KeyLine;

// How the year view, next and days mark a day's winning section.
struct Mark {
    char letter;
    const char* colour;  // SGR parameters
    const char* name;
};
Mark markFor(const KeyLine* key);  // nullptr: no section applies

// With colour, today is shown reversed when it lies in the year.
std::string yearView(std::string_view bytes, int year, bool colour, std::optional<Date> today = std::nullopt);

}  // namespace nubo::check
