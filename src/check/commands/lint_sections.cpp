// lint: which sections the 400-year calendar chooses, the keys it never
// chooses, and how each chosen section's copy ends.
#include <algorithm>

#include "check/commands/linter.h"
#include "check/model/calendar.h"
#include "check/model/recording_platform.h"
#include "selection/section_copy.h"

namespace nubo::check {

using namespace messages;

namespace {

// The empty first entry lets a week of 1 to 5 be used as the index directly; other weeks must not
// get here.
constexpr const char* ordinals[] = {"", "first", "second", "third", "fourth", "fifth"};

}  // namespace

// Words the days of a chosen section so that they fit inside a longer sentence. Only the weekday
// and fallback keys look at days, because the date of the others follows from the key itself.
std::string Linter::daysText(const KeyLine& key, const std::vector<Day>& days) {
    switch (key.kind) {
        case SectionKind::alternate: return "while GRPH is held";
        case SectionKind::monthDay: return fill("on {1} {2}", {std::to_string(key.day), monthName(key.month)});
        case SectionKind::monthWeek:
            return std::string("on the ") + ordinals[key.week] + " " + weekdayName(key.weekday) + " of " +
                   monthName(key.month);
        case SectionKind::weekday:
            // chooseDays pairs each weekday with all 366 dates of a leap year, so a smaller count
            // means that a more specific key took some of them.
            return std::string("on ") + weekdayName(key.weekday) + "s" +
                   (days.size() < 366 ? " that no more specific key takes" : "");
        case SectionKind::fallback: {
            // Up to three days are listed, as in "on Sunday 1 January, Monday 1 January"; more
            // would only swell the message.
            if (days.size() > 3) return "on every day that no date key takes";
            std::string text = "on";
            for (std::size_t i = 0; i < days.size(); ++i) {
                text += i == 0 ? " " : ", ";
                text += weekdayName(days[i].weekday);
                text += fill(" {1} {2}", {std::to_string(days[i].day), monthName(days[i].month)});
            }
            return text;
        }
    }
    return "";
}

// Every month, day and weekday that comes in a 400-year cycle (each date
// falls on each weekday in it), through the core's own lookup.
void Linter::chooseDays() {
    // Fills chosen_, from the start of each winning section to the days it wins. repeatsAndLosers,
    // stackedKeys and sectionEnds read it, so this must run before them.
    const SelectionBuffer& buffer = file_.buffer();
    // A day whose month-day and month-week keys are both absent is decided
    // by its weekday alone: the core's lookup is asked once per weekday for
    // those days, and for every other day on its own.
    std::vector<std::string_view> present;
    // Keys that cannot be found must stay out, or their days would be asked singly for nothing.
    // The views point into the strings of file_.keys() and need them to stay in place.
    for (const KeyLine& key : file_.keys())
        if (key.findable) present.push_back(key.key);
    // binary_search below needs this order.
    std::sort(present.begin(), present.end());
    auto isPresent = [&](SectionKind kind, const platform::Today& today) {
        // The text is built by the functions that also serve the search, so a key is spelt here
        // just as it is searched for.
        SearchText search = searchTextFor(kind, makeDateParts(today));
        Bytes text = search.view().subspan(2);  // without the CR LF
        return std::binary_search(present.begin(), present.end(),
                                  std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
    };
    // Each month-day key depends on the day alone, each month-week key on
    // the week and the weekday: asked once each, not for every day.
    bool monthWeekPresent[13][6][7] = {};
    // Day week * 7 - 6 is the first day of the week: 1, 8, 15, 22 or 29. The array is one larger
    // than the highest month and week, so both index it as they are.
    for (int month = 1; month <= 12; ++month)
        for (int week = 1; week <= 5; ++week)
            for (int weekday = 0; weekday < 7; ++weekday)
                monthWeekPresent[month][week][weekday] =
                    isPresent(SectionKind::monthWeek, platform::Today{2000, static_cast<std::uint8_t>(month),
                                                                      static_cast<std::uint8_t>(week * 7 - 6),
                                                                      static_cast<std::uint8_t>(weekday)});
    // Holds the lookup result of each weekday for days without a date key of their own; 0 means
    // that no section is chosen.
    std::int32_t byWeekday[7];
    // These pointers are kept while chosen_ gains further entries, so it must be a container whose
    // elements do not move on insertion.
    std::vector<Day>* daysByWeekday[7] = {};  // the winner's days of byWeekday
    // Needed beside byWeekday, since 0 is a valid answer and cannot also mean "not asked yet".
    bool asked[7] = {false, false, false, false, false, false, false};
    for (int month = 1; month <= 12; ++month)
        for (int day = 1; day <= daysInMonth(2000, month); ++day) {
            // The weekday 0 is only a filler, because a month-day key does not depend on it.
            bool monthDayPresent =
                isPresent(SectionKind::monthDay,
                          platform::Today{2000, static_cast<std::uint8_t>(month), static_cast<std::uint8_t>(day), 0});
            for (int weekday = 0; weekday < 7; ++weekday) {
                platform::Today today{2000, static_cast<std::uint8_t>(month), static_cast<std::uint8_t>(day),
                                      static_cast<std::uint8_t>(weekday)};
                // Day 15 gives (15 - 1) / 7 + 1 = 3, the third week.
                bool ownKeys = monthDayPresent || monthWeekPresent[month][(day - 1) / 7 + 1][weekday];
                if (ownKeys) {
                    std::int32_t start = lookUp(buffer, today, false);
                    if (start != 0) chosen_[start].push_back(Day{month, day, weekday});
                    continue;
                }
                if (!asked[weekday]) {
                    byWeekday[weekday] = lookUp(buffer, today, false);
                    if (byWeekday[weekday] != 0) daysByWeekday[weekday] = &chosen_[byWeekday[weekday]];
                    asked[weekday] = true;
                }
                if (daysByWeekday[weekday] != nullptr) daysByWeekday[weekday]->push_back(Day{month, day, weekday});
            }
        }
    std::int32_t alternate = lookUp(buffer, platform::Today{2000, 1, 1, 6}, true);
    // Creates an entry with no days, which is enough: sectionEnds then walks the section and
    // repeatsAndLosers counts the key as chosen.
    if (alternate != 0) chosen_[alternate];
}

// Whether the key's own date is this day (the alternate key: never).
bool Linter::comesOn(const KeyLine& key, const Day& d) {
    int week = (d.day - 1) / 7 + 1;
    switch (key.kind) {
        case SectionKind::monthDay: return key.month == d.month && key.day == d.day;
        case SectionKind::monthWeek: return key.month == d.month && key.week == week && key.weekday == d.weekday;
        case SectionKind::weekday: return key.weekday == d.weekday;
        // The fallback key fits each day, so any section that wins a day can appear among its
        // winners.
        case SectionKind::fallback: return true;
        case SectionKind::alternate: return false;
    }
    return false;
}

// The keys that win the days on which this one comes.
std::string Linter::winnersOver(const KeyLine& loser) const {
    std::vector<const KeyLine*> winners;
    for (const auto& [start, days] : chosen_) {
        const KeyLine* winner = file_.keyBehind(start);
        if (winner == nullptr) continue;
        // One shared day is enough to name a winner, and the break keeps it from being listed
        // twice.
        for (const Day& d : days)
            if (comesOn(loser, d)) {
                winners.push_back(winner);
                break;
            }
    }
    std::sort(winners.begin(), winners.end(), [](const KeyLine* a, const KeyLine* b) { return a->line < b->line; });
    std::string text = "the key";
    text += winners.size() == 1 ? " " : "s ";
    // Three winners are named and the others counted: five give three names and "and 2 more".
    for (std::size_t i = 0; i < winners.size() && i < 3; ++i) {
        text += i == 0 ? "" : ", ";
        text += fill("{1} of line {2}", {winners[i]->key, std::to_string(winners[i]->line)});
    }
    if (winners.size() > 3) text += fill(" and {1} more", {std::to_string(winners.size() - 3)});
    return text;
}

// Reports at most one thing for each key. It relies on chosen_ from chooseDays and on neverComes_
// from keyShape, so both must be filled before.
void Linter::repeatsAndLosers() {
    std::map<std::string, const KeyLine*> firstOf;
    for (const KeyLine& key : file_.keys()) {
        // Skipped before firstOf is touched, so a key that nubo cannot find does not make a later
        // one look like a repeat.
        if (!key.findable) continue;
        auto it = firstOf.find(key.key);
        if (it != firstOf.end()) {
            // The continue behind this keeps the first line as the reference: a third copy is also
            // said to repeat the first, and no copy is reported as never chosen.
            add(repeatedKey, key.index, {key.key, std::to_string(it->second->line)});
            continue;
        }
        firstOf[key.key] = &key;
        if (chosen_.count(key.start) == 0 && !neverComes_.count(&key))
            add(neverChosen, key.index, {key.key, winnersOver(key)});
    }
}

// Walks each chosen section as the copy would, for two results: the finding on how it ends, and
// copiedBy_, which tells lineShape which lines are written out and by which key.
void Linter::sectionEnds() {
    const SelectionBuffer& buffer = file_.buffer();
    for (const auto& [start, days] : chosen_) {
        const KeyLine* key = file_.keyBehind(start);
        if (key == nullptr) continue;
        Walk walk = walkSection(buffer, start);
        std::string when = daysText(*key, days);
        std::size_t records = 0;
        for (const WalkItem& item : walk.items) {
            if (item.kind == ItemKind::record) ++records;
            // Items that lie beyond the bytes held or do not begin at a line start have no line of
            // the file to stand for, so they are not recorded; records are counted before this
            // test.
            if (item.index >= file_.bytes().size() || file_.lineAt(item.index).start != item.index) continue;
            // emplace keeps an existing entry, so a line reached from two sections stays with the
            // one walked first.
            copiedBy_.emplace(item.index, key);
        }
        // Reads, for example, "the section of -D1 (chosen on Mondays)".
        std::string section = "the section of " + key->key + " (chosen " + when + ")";
        switch (walk.end) {
            case WalkEnd::lineWithoutEnd:
            case WalkEnd::commentWithoutEnd: {
                // Both parts are needed: the file must exceed the limit, and the walk must have
                // stopped before the end of the bytes held.
                bool cut = walk.endIndex < file_.bytes().size() && fileSize() > selectionSize;
                add(cut ? runsIntoCut : runsIntoEnd, key->index, {section, plural(records, "record", "records")});
                break;
            }
            default: commandEnd(walk, section, when); break;
        }
    }
}

// Keys stacked as cron users stack times: only the last one has lines.
void Linter::stackedKeys() {
    const auto& lines = file_.lines();
    for (const KeyLine& key : file_.keys()) {
        auto days = chosen_.find(key.start);
        // A section that is never chosen writes nothing, so its being empty does not matter; the
        // second test makes sure that the entry belongs to this very key and not to another with
        // the same start.
        if (days == chosen_.end() || file_.keyBehind(key.start) != &key) continue;
        const Line& line = file_.lineAt(key.index);
        std::string_view rest = line.text.substr(key.key.size());
        // Text behind the key becomes the first record, so such a section is not empty.
        if (rest.find_first_not_of(" \t") != std::string_view::npos) continue;
        std::size_t next = static_cast<std::size_t>(line.number);  // 0-based index of the next line
        // After LF or CR alone nubo does not see the next line as a line of its own, so a key
        // there is no key.
        if (line.ending != LineEnd::crlf || next >= lines.size()) continue;
        SectionKind kind;
        std::size_t length = keyLength(lines[next].text, kind);
        if (length == 0) continue;
        std::string other(lines[next].text.substr(0, length));
        add(stackedKey, key.index, {key.key, other, daysText(key, days->second)});
    }
}

}  // namespace nubo::check
