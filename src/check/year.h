// nubocheck year: a twelve-month calendar of which section wins each day.
#pragma once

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

std::string yearView(std::string_view bytes, int year, bool colour);

}  // namespace nubo::check
