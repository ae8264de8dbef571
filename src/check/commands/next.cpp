// nubocheck next: for each key line, the next days its section wins, in the
// manner of systemd-analyze calendar --iterations.
#include <cstdlib>
#include <iostream>
#include <string>

#include "check/commands/command.h"
#include "check/model/winners.h"
#include "check/model/year_view.h"

namespace nubo::check {

int runNext(int argc, char** argv) {
    enum Option { from = 1, grph, colour, utf8Text };
    static const option longOptions[] = {{"from", required_argument, nullptr, from},
                                         {"grph", no_argument, nullptr, grph},
                                         {"color", required_argument, nullptr, colour},
                                         {"utf8", no_argument, nullptr, utf8Text},
                                         {nullptr, 0, nullptr, 0}};
    int count = 3;
    Date start = localToday();
    bool held = false;
    ColourMode mode = ColourMode::automatic;
    bool utf8 = terminalIsUtf8();
    OptionReader options(argc, argv, "n:", longOptions);
    for (int c; (c = options.next()) != -1;) {
        std::string value = options.value() != nullptr ? options.value() : "";
        if (c == 'n') {
            char* end = nullptr;
            long n = std::strtol(value.c_str(), &end, 10);
            if (value.empty() || *end != 0 || n < 1 || n > daysIn400Years)
                usageError("next: -n takes a count from 1 to " + std::to_string(daysIn400Years));
            count = static_cast<int>(n);
        } else if (c == from) {
            std::optional<Date> date = parseDate(value);
            if (!date) usageError("next: not a date: " + value + " (YYYY-MM-DD)");
            start = *date;
        } else if (c == grph) {
            held = true;
        } else if (c == utf8Text) {
            utf8 = true;
        } else if (c == colour) {
            std::optional<ColourMode> m = parseColourMode(value);
            if (!m) usageError("next: --color takes auto, always or never");
            mode = *m;
        }
    }
    const std::vector<std::string> operands = options.operands();
    if (operands.size() > 1) usageError("next: one file at most");
    std::string name = operands.empty() ? "NUBO.DAT" : operands.front();
    const std::string bytes = readExistingData(name);
    const Presentation look = presentation(mode);
    const bool coloured = look.coloured;
    const std::string& today = look.today;
    DataFile file(bytes);
    if (bytes.size() < 3) {
        std::cout << name << ": the file holds fewer than 3 bytes: every run ends with nubo's invalid-file message\n";
        return 0;
    }
    if (file.keys().empty()) std::cout << name << ": no key line: every run ends with nubo's no-data message\n";
    Winners winners(file, held);
    for (const KeyDates& entry : nextDates(winners, start, count)) {
        const KeyLine& key = *entry.key;
        Mark mark = markFor(&key);
        std::cout << painted(key.key, mark.colour, coloured) << "  line " << key.line;
        if (entry.dates.empty()) {
            std::cout << "  never wins: " << entry.never << "\n";
            continue;
        }
        const Walk& walk = winners.walkFrom(key.start);
        std::string first = firstBatchLine(walk);
        std::cout << "  " << (first.empty() ? "(writes no line)" : showBytes(first, utf8));
        if (walk.failed()) std::cout << "  [ends in " << walkEndName(walk) << "]";
        std::cout << "\n";
        for (const Date& date : entry.dates) {
            std::string shown = formatDate(date) + " " + std::string(weekdayName(weekdayOf(date))).substr(0, 3);
            std::cout << "  " << painted(shown, "7", coloured && formatDate(date) == today) << "\n";
        }
    }
    return 0;
}

}  // namespace nubo::check
