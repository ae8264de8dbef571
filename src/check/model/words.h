// A key line read out in words, as a person says it, in the current language:
// the meaning from the key's own fields, and why no day chooses it from what
// the file around it says. Every output of nubocheck reads keys out here.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "check/model/calendar.h"
#include "check/model/data_file.h"
#include "check/model/section_walk.h"

namespace nubo::check {

// What the key at the start of this line means: "-MW0520" "the second Sunday
// of May", "-MD0230" "a date that never comes: February has no day 30". A
// line that begins with "-" (not "-S") and no key nubo knows is said to be
// none; any other line gives an empty text.
std::string keyMeaning(std::string_view line);

// Why no day chooses a key line.
enum class NeverWhy : std::uint8_t {
    dateNeverComes,  // its own date does not exist
    onlyWithGrph,    // the alternate key, on a run without GRPH
    notWhileGrph,    // any other key, while GRPH is held
    pastLimit,       // behind byte 10240
    firstLine,       // on the title line
    repeated,        // an earlier line has the same key
    beaten,          // a more specific key wins each of its days
    noneLeft,        // its days lie past 9999-12-31
    unknownKey,      // no key nubo knows
};

struct KeyAndLine {
    std::string key;
    int line;
};

struct Never {
    NeverWhy why;
    std::string key;                  // the key (dateNeverComes says why from it)
    int line = 0;                     // repeated: the line that comes first
    std::vector<KeyAndLine> winners;  // beaten: the keys that win its days
};
std::string neverWords(const Never& never);

// How the copy of a section ends: "ends at the end mark (^Z) on line 9".
std::string endWords(const Walk& walk, const DataFile& file);

// "the weekday section -D1 (line 6)"
std::string sectionWords(SectionKind kind, const std::string& keyAndLine);

// "-MD1225 (line 2)"
std::string keyOnLine(const std::string& key, int line);
// "Sunday", "May", "Sun", and a whole date "Friday, 25 December 2026"
std::string weekdayWords(int weekday);
std::string monthWords(int month);
std::string shortWeekday(int weekday);
std::string twoLetterWeekday(int weekday);  // "Su", as a calendar heads its columns
std::string dateWords(const Date& date);
// "a, b or c"
std::string orList(const std::vector<std::string>& items);

}  // namespace nubo::check
