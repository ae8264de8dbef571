// nubocheck days: one line per day of a range, for what would have run while
// the machine was off and for a look ahead (as calendar -A/-B, remind -s).
#include <algorithm>
#include <map>
#include <string>

#include "check/commands/command.h"
#include "check/model/messages.h"
#include "check/model/winners.h"
#include "check/model/words.h"
#include "check/model/year_view.h"
#include "check/platform/output.h"

namespace nubo::check {

int runDays(int argc, char** argv) {
    enum Option { colour = 1 };
    static const option longOptions[] = {{"color", required_argument, nullptr, colour}, {nullptr, 0, nullptr, 0}};
    ColourMode mode = ColourMode::automatic;
    OptionReader options(argc, argv, "", longOptions);
    for (int c; (c = options.next()) != -1;) {
        std::optional<ColourMode> m = parseColourMode(options.value());
        if (!m) usageError(fill(tr("{1}: --color takes auto, always or never"), {"days"}));
        mode = *m;
    }
    const std::vector<std::string> operands = options.operands();
    if (operands.size() < 2) usageError(tr("days: FROM and TO are needed (YYYY-MM-DD)"));
    if (operands.size() > 3) usageError(fill(tr("{1}: one file at most"), {"days"}));
    std::optional<Date> from = parseDate(operands[0]);
    std::optional<Date> to = parseDate(operands[1]);
    if (!from) usageError(fill(tr("{1}: not a date: {2} (YYYY-MM-DD)"), {"days", operands[0]}));
    if (!to) usageError(fill(tr("{1}: not a date: {2} (YYYY-MM-DD)"), {"days", operands[1]}));
    if (formatDate(*to) < formatDate(*from)) usageError(tr("days: TO lies before FROM"));
    std::string name = operands.size() == 3 ? operands[2] : "NUBO.DAT";
    const std::string bytes = readExistingData(name);
    const Presentation look = presentation(mode);
    const bool coloured = look.coloured, utf8 = look.utf8;
    const std::string& today = look.today;
    DataFile file(bytes);
    Winners winners(file, false);

    // What a day shows but its date depends only on the lookup's result: made once for each.
    struct Row {
        std::string cells[4];  // date and weekday (filled per day), key, line, end
        std::string first;
        const char* colour;
    };
    std::map<std::int32_t, Row> byStart;
    auto rowFor = [&](std::int32_t start) -> const Row& {
        auto made = byStart.find(start);
        if (made != byStart.end()) return made->second;
        Row row;
        const KeyLine* key = file.keyBehind(start);
        row.colour = markFor(key).colour;
        if (bytes.size() < 3) {
            row.cells[1] = "-";
            row.cells[3] = tr("invalid-file message");
        } else if (key == nullptr) {
            row.cells[1] = "-";
            row.cells[3] = tr("no-data message");
        } else {
            const Walk& walk = winners.walkFrom(start);
            row.cells[1] = key->key;
            row.cells[2] = fill(tr("line {1}"), {std::to_string(key->line)});
            row.cells[3] = walkEndName(walk);
            row.first = firstLineShown(walk, utf8);
        }
        return byStart.emplace(start, std::move(row)).first->second;
    };
    auto startOn = [&](const Date& day) { return bytes.size() < 3 ? 0 : winners.startOn(day); };
    auto dateCell = [](const Date& day) { return formatDate(day) + " " + shortWeekday(weekdayOf(day)); };
    auto isLast = [&](const Date& day) { return day.year == to->year && day.month == to->month && day.day == to->day; };
    // Two passes, so that the columns line up without keeping every row of a long range.
    std::size_t widths[4] = {};
    for (Date day = *from;; day = nextDay(day)) {
        const Row& row = rowFor(startOn(day));
        widths[0] = std::max(widths[0], columns(dateCell(day)));
        for (int i = 1; i < 4; ++i) widths[i] = std::max(widths[i], columns(row.cells[i]));
        if (isLast(day)) break;
    }
    for (Date day = *from;; day = nextDay(day)) {
        const Row& row = rowFor(startOn(day));
        std::string line;
        for (int i = 0; i < 4; ++i) {
            const std::string text = i == 0 ? dateCell(day) : row.cells[i];
            std::string cell = padded(text, widths[i]);
            if (i == 0 && formatDate(day) == today) cell = painted(cell, "7", coloured);
            if (i == 1) cell = painted(text, row.colour, coloured) + std::string(widths[1] - columns(text), ' ');
            if (widths[i] > 0) line += (i == 0 ? "" : "  ") + cell;
        }
        // The padding goes at the end of a row, the first line's own blanks stay.
        if (row.first.empty())
            while (!line.empty() && line.back() == ' ') line.pop_back();
        else
            line += "  " + row.first;
        print(line, "\n");
        if (isLast(day)) break;
    }
    // The keys of the rows, read out in words.
    bool first = true;
    for (const KeyLine& key : file.keys()) {
        if (!byStart.count(key.start) || file.keyBehind(key.start) != &key) continue;
        print(first ? "\n" : "",
              fill(tr("{1}: {2}"), {keyOnLine(key.key, key.line), keyMeaning(file.lineAt(key.index).text)}), "\n");
        first = false;
    }
    return 0;
}

}  // namespace nubo::check
