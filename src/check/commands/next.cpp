// nubocheck next: for each key line, the next days its section wins, in the
// manner of systemd-analyze calendar --iterations.
#include <cstdlib>
#include <string>

#include "check/commands/command.h"
#include "check/model/messages.h"
#include "check/model/winners.h"
#include "check/model/words.h"
#include "check/model/year_view.h"
#include "check/platform/output.h"

namespace nubo::check {

// Reads the options, then the data, and lets nextDates give each key either its coming dates or
// the reason it has none. The loop at the end only prints. Each return hands back 0, also for a
// file too short to run and for keys that never win: those are answers, not failures.
int runNext(int argc, char** argv) {
    // The codes start at 1 and stay small, so they collide neither with 'n' nor with the -1 that
    // ends the option loop.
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
        // Options without an argument, such as --grph, give a null value, and a std::string must
        // not be built from null.
        std::string value = options.value() != nullptr ? options.value() : "";
        if (c == 'n') {
            char* end = nullptr;
            long n = std::strtol(value.c_str(), &end, 10);
            // Each test catches a different input: "" would pass the *end test, "12x" stops at the
            // x, "0" and "-3" are below 1, and a number too large for long comes back as LONG_MAX
            // and fails the upper bound. The bound also has to hold before the cast to int.
            if (value.empty() || *end != 0 || n < 1 || n > daysUpTo9999)
                usageError(fill(tr("next: -n takes a count from 1 to {1}"), {std::to_string(daysUpTo9999)}));
            count = static_cast<int>(n);
        } else if (c == from) {
            std::optional<Date> date = parseDate(value);
            if (!date) usageError(fill(tr("{1}: not a date: {2} (YYYY-MM-DD)"), {"next", value}));
            start = *date;
        } else if (c == grph) {
            held = true;
        } else if (c == utf8Text) {
            utf8 = true;
        } else if (c == colour) {
            std::optional<ColourMode> m = parseColourMode(value);
            if (!m) usageError(fill(tr("{1}: --color takes auto, always or never"), {"next"}));
            mode = *m;
        }
    }
    const std::vector<std::string> operands = options.operands();
    if (operands.size() > 1) usageError(fill(tr("{1}: one file at most"), {"next"}));
    std::string name = operands.empty() ? "NUBO.DAT" : operands.front();
    const std::string bytes = readExistingData(name);
    const Presentation look = presentation(mode);
    const bool coloured = look.coloured;
    const std::string& today = look.today;
    DataFile file(bytes);
    // Too short a file ends the command here. A file without key lines gets its message below and
    // still goes on to the loop.
    if (bytes.size() < 3) {
        print(
            fill(tr("{1}: the file holds fewer than 3 bytes: every run ends with nubo's invalid-file message"), {name}),
            "\n");
        return 0;
    }
    if (file.keys().empty())
        print(fill(tr("{1}: no key line: every run ends with nubo's no-data message"), {name}), "\n");
    Winners winners(file, held);
    for (const KeyDates& entry : nextDates(winners, start, count)) {
        const KeyLine& key = *entry.key;
        Mark mark = markFor(&key);
        std::string meaning = keyMeaning(file.lineAt(key.index).text);
        print(painted(key.key, mark.colour, coloured), "  ", fill(tr("line {1}"), {std::to_string(key.line)}));
        if (entry.dates.empty()) {
            // An entry without dates must carry its reason in never, which is dereferenced here.
            // When the key's date itself never comes, the meaning becomes the reason, so it is
            // left out in front to avoid printing it twice.
            bool dateless = entry.never->why == NeverWhy::dateNeverComes;
            print("  ", dateless ? "" : meaning + "  ",
                  fill(tr("never wins: {1}"), {dateless ? meaning : neverWords(*entry.never)}), "\n");
            continue;
        }
        const Walk& walk = winners.walkFrom(key.start);
        print("  ", meaning, "  ", firstLineShown(walk, utf8));
        if (walk.failed()) print("  ", fill(tr("[ends in {1}]"), {walkEndName(walk)}));
        print("\n");
        for (const Date& date : entry.dates) {
            // The date is compared with today as formatted text, because the presentation holds
            // today as a string.
            std::string shown = formatDate(date) + " " + shortWeekday(weekdayOf(date));
            print("  ", painted(shown, "7", coloured && formatDate(date) == today), "\n");
        }
    }
    return 0;
}

}  // namespace nubo::check
