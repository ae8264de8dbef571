/*
 * Works out which key line wins each day, and from that the next dates of every key or the reason
 * it has none. A Winners object tells where the winning section starts for a month, day and
 * weekday, and keeps its answers between calls. nextDates first asks it for every combination a
 * 400-year cycle holds, then walks real dates through the resulting table, so the file is not
 * searched again for each date. Keys left without a date go through a chain of reasons. Views and
 * pointers into the DataFile are kept throughout, so it must stay alive and unchanged.
 */
#include "check/model/winners.h"

#include <algorithm>

#include "check/model/messages.h"
#include "check/model/recording_platform.h"
#include "check/model/shown_text.h"
#include "selection/section_lookup.h"

namespace nubo::check {
namespace {

// Whether the key's own date never comes.
bool dateNeverComes(const KeyLine& key) {
    // The month is tested first, since daysInMonth is asked about it next. The year 2000 is a leap
    // year, so 29 February passes here and 30 February does not.
    bool dated = key.kind == SectionKind::monthDay || key.kind == SectionKind::monthWeek;
    if (dated && (key.month < 1 || key.month > 12)) return true;
    if (key.kind == SectionKind::monthDay) return key.day < 1 || key.day > daysInMonth(2000, key.month);
    if (key.kind == SectionKind::monthWeek) return key.week < 1 || key.week > 5 || key.weekday > 6;
    return key.kind == SectionKind::weekday && key.weekday > 6;
}

// The date 400 years on: the same month, day and weekday.
Date cyclesOn(const Date& date, int cycles) { return Date{date.year + 400 * cycles, date.month, date.day}; }

// Whether the key names this day (whether or not it wins it).
bool names(const KeyLine& key, const DateParts& parts) {
    const char mm[] = {static_cast<char>(parts.month[0]), static_cast<char>(parts.month[1])};
    const char wd = static_cast<char>(parts.weekday), wk = static_cast<char>(parts.week);
    switch (key.kind) {
        case SectionKind::monthDay: {
            const char text[] = {
                '-', 'M', 'D', mm[0], mm[1], static_cast<char>(parts.day[0]), static_cast<char>(parts.day[1])};
            return key.key == std::string_view(text, sizeof text);
        }
        case SectionKind::monthWeek: {
            const char text[] = {'-', 'M', 'W', mm[0], mm[1], wk, wd};
            return key.key == std::string_view(text, sizeof text);
        }
        case SectionKind::weekday: {
            const char text[] = {'-', 'D', wd};
            return key.key == std::string_view(text, sizeof text);
        }
        case SectionKind::fallback: return true;
        case SectionKind::alternate: return false;
    }
    return false;
}

// Every month, day and weekday that a 400-year cycle holds (29 February among
// them, on each weekday), in turn.
template <typename Each>
void forEachDayKind(Each each) {
    // The year 2000 gives February its 29 days, so each is called 366 * 7 = 2562 times.
    for (int month = 1; month <= 12; ++month)
        for (int day = 1; day <= daysInMonth(2000, month); ++day)
            for (int weekday = 0; weekday < 7; ++weekday) each(month, day, weekday);
}

}  // namespace

Date nextDay(const Date& date) {
    // This does not stop at 9999-12-31; nextDates checks for that day before it calls.
    if (date.day < daysInMonth(date.year, date.month)) return Date{date.year, date.month, date.day + 1};
    if (date.month < 12) return Date{date.year, date.month + 1, 1};
    return Date{date.year + 1, 1, 1};
}

// Slots of the date keys' search texts, by kind and the digits they name.
constexpr std::size_t monthDaySlots = 13 * 32, monthWeekSlots = 13 * 6 * 7,
                      keySlots = monthDaySlots + monthWeekSlots + 8;

// -1 marks a slot not yet filled, because 0 is a real answer (no section, or no such key). Month
// and day index the tables directly, hence 13 and 32 rather than 12 and 31.
Winners::Winners(const DataFile& file, bool grph)
    : file_(file), grph_(grph), starts_(13 * 32 * 7, -1), firsts_(keySlots, -1) {
    const auto& bytes = file.buffer().bytes;
    const char* chars = reinterpret_cast<const char*>(bytes.data());
    for (std::size_t i = 0; i + 2 < bytes.size(); ++i)
        if (bytes[i] == '\r' && bytes[i + 1] == '\n' && bytes[i + 2] == '-')
            keyHeads_.emplace_back(chars + i, std::min<std::size_t>(sizeof(SearchText::bytes), bytes.size() - i));
    // firstLine's binary search needs this order. The file order is lost here, so a head's place
    // in the list does not tell which line comes first.
    std::sort(keyHeads_.begin(), keyHeads_.end());
}

std::int32_t Winners::startOn(int month, int day, int weekday) {
    if (grph_) {
        if (held_ < 0) held_ = lookUp(file_.buffer(), platform::Today{2001, 1, 1, 1}, true);
        return held_;
    }
    // 25 December on a Friday has the slot (12 * 32 + 25) * 7 + 5 = 2868, of 0 to 2911. The fields
    // are not checked, so the caller must keep them in range.
    std::int32_t& start = starts_[static_cast<std::size_t>((month * 32 + day) * 7 + weekday)];
    if (start < 0) start = byDateKeys(month, day, weekday);
    return start;
}

// As findSection chooses: the first of the day's keys, in their order, that
// begins a key line; the position after that key.
std::int32_t Winners::byDateKeys(int month, int day, int weekday) {
    // The year is a filler: the weekday is handed in, not derived from the date, so 29 February
    // works although 2001 has none.
    platform::Today today{2001, static_cast<std::uint8_t>(month), static_cast<std::uint8_t>(day),
                          static_cast<std::uint8_t>(weekday)};
    DateParts parts = makeDateParts(today);
    const std::size_t week = static_cast<std::size_t>((day - 1) / 7 + 1);
    // The order of the kinds decides the winner: the first kind whose key begins a line returns,
    // and later kinds are not asked.
    for (SectionKind kind : dateKeyOrder) {
        // 416 + 546 = 962 is the default key's slot; the weekday keys take 963 to 969, the last of
        // the 970.
        std::size_t slot = monthDaySlots + monthWeekSlots;
        if (kind == SectionKind::monthDay) slot = static_cast<std::size_t>(month * 32 + day);
        // The second Sunday of May gets 416 + (5 * 6 + 2) * 7 + 0 = 640.
        if (kind == SectionKind::monthWeek)
            slot = monthDaySlots + (static_cast<std::size_t>(month) * 6 + week) * 7 + weekday;
        if (kind == SectionKind::weekday) slot += 1 + static_cast<std::size_t>(weekday);
        SearchText text = searchTextFor(kind, parts);
        std::int32_t first = firstLine(slot, text);
        if (first != 0) return first + text.size;
    }
    return 0;
}

// findFirst's answer, asked only of a text that some key line begins with.
std::int32_t Winners::firstLine(std::size_t slot, const SearchText& text) {
    std::int32_t& first = firsts_[slot];
    if (first >= 0) return first;
    std::string_view wanted(reinterpret_cast<const char*>(text.bytes), text.size);
    // The heads that begin with the text, if any, sort first among those not below it.
    auto head = std::lower_bound(keyHeads_.begin(), keyHeads_.end(), wanted);
    // A 0 is stored too, so a key the file lacks is not looked for again.
    first = head != keyHeads_.end() && head->starts_with(wanted) ? findFirst(file_.buffer(), text) : 0;
    return first;
}

// A map leaves its entries in place when others are added, so the returned reference holds as long
// as this Winners does.
const Walk& Winners::walkFrom(std::int32_t start) {
    auto it = walks_.find(start);
    if (it == walks_.end()) it = walks_.emplace(start, walkSection(file_.buffer(), start)).first;
    return it->second;
}

// The first command or non-empty record ends the search, whichever stands earlier. Empty records
// are passed over but remembered, to tell a section of blank lines from one that writes nothing.
std::string firstLineShown(const Walk& walk, bool utf8) {
    bool anyRecord = false;
    for (const WalkItem& item : walk.items) {
        if (item.kind == ItemKind::record && !item.bytes.empty()) return showBytes(item.bytes, utf8);
        if (item.kind == ItemKind::command) return "-S " + showBytes(item.bytes, utf8);
        anyRecord = anyRecord || item.kind == ItemKind::record;
    }
    return anyRecord ? tr("(writes only empty lines)") : tr("(writes no line)");
}

std::string walkEndName(const Walk& walk) {
    switch (walk.end) {
        case WalkEnd::endMark: return tr("end mark");
        case WalkEnd::dashLine: return tr("next key line");
        case WalkEnd::lineWithoutEnd: return tr("error 5 (a line without end)");
        case WalkEnd::commentWithoutEnd: return tr("error 5 (a comment without end)");
        case WalkEnd::commandTooLong: return tr("error 5 (a command too long)");
    }
    return "?";
}

std::vector<KeyDates> nextDates(const DataFile& file, const Date& from, int count, bool grph) {
    Winners winners(file, grph);
    return nextDates(winners, from, count);
}

std::vector<KeyDates> nextDates(Winners& winners, const Date& from, int count) {
    const DataFile& file = winners.file();
    const bool grph = winners.grph();
    std::vector<KeyDates> out;
    std::map<std::int32_t, std::size_t> byStart;
    for (const KeyLine& key : file.keys()) {
        byStart[key.start] = out.size();
        out.push_back(KeyDates{&key, {}, {}});
    }
    // Which key wins each month, day and weekday, and how many of the keys
    // that win some day still lack dates: the walk ends when none does.
    constexpr int none = -1;
    auto slot = [](int month, int day, int weekday) {
        return static_cast<std::size_t>((month * 32 + day) * 7 + weekday);
    };
    std::vector<int> winnerOf(13 * 32 * 7, none);
    std::vector<bool> winsSome(out.size(), false);
    std::size_t open = 0;
    forEachDayKind([&](int month, int day, int weekday) {
        std::int32_t start = winners.startOn(month, day, weekday);
        // A start of 0 means no section applies; that day keeps none in the table.
        auto it = start == 0 ? byStart.end() : byStart.find(start);
        if (it == byStart.end()) return;
        winnerOf[slot(month, day, weekday)] = static_cast<int>(it->second);
        // Each key is counted once, at its first win. With a count of 0 nothing is open, and the
        // walk below takes no step.
        if (!winsSome[it->second] && count > 0) ++open;
        winsSome[it->second] = true;
    });
    // One 400-year cycle, or what is left of it up to 9999-12-31; the later
    // cycles repeat it.
    const bool cycleSeen = from.year + 400 < 10000 || (from.year == 9600 && from.month == 1 && from.day == 1);
    Date day = from;
    int weekday = weekdayOf(from);
    for (int i = 0; i < daysIn400Years && open > 0; ++i) {
        int winner = winnerOf[slot(day.month, day.day, weekday)];
        if (winner != none) {
            std::vector<Date>& dates = out[static_cast<std::size_t>(winner)].dates;
            if (static_cast<int>(dates.size()) < count) {
                dates.push_back(day);
                // The count is reached once per key, because a full list takes no more dates.
                if (static_cast<int>(dates.size()) == count) --open;
            }
        }
        if (day.year == 9999 && day.month == 12 && day.day == 31) break;
        day = nextDay(day);
        weekday = (weekday + 1) % 7;
    }
    for (KeyDates& entry : out) {
        std::size_t inCycle = entry.dates.size();
        // After a whole cycle, a key with fewer dates than asked for has shown all its days in it,
        // so the rest can be copied 400 years on. A key that won 97 leap days, asked for 100,
        // takes its last three from cycle 1.
        if (!cycleSeen || inCycle == 0 || static_cast<int>(inCycle) >= count) continue;
        for (int cycle = 1;; ++cycle) {
            std::size_t i = 0;
            for (; i < inCycle && static_cast<int>(entry.dates.size()) < count; ++i) {
                Date later = cyclesOn(entry.dates[i], cycle);
                if (later.year > 9999) break;
                entry.dates.push_back(later);
            }
            // Stopping inside a cycle means the list is full or the year 9999 is passed. The dates
            // rise, so no later one could fit either.
            if (i < inCycle) break;
        }
    }
    // Who wins the days a key names, for the keys that win none of them.
    std::map<const KeyLine*, std::map<const KeyLine*, int>> beatenBy;
    // The comparison runs through all 2562 combinations, so it is put off until a key needs it and
    // then done once for all keys.
    bool beatersFound = false;
    auto findBeaters = [&] {
        beatersFound = true;
        forEachDayKind([&](int m, int d, int w) {
            DateParts parts = makeDateParts(platform::Today{
                2001, static_cast<std::uint8_t>(m), static_cast<std::uint8_t>(d), static_cast<std::uint8_t>(w)});
            const KeyLine* winner = file.keyBehind(winners.startOn(m, d, w));
            for (KeyDates& entry : out)
                if (entry.dates.empty() && names(*entry.key, parts)) ++beatenBy[entry.key][winner];
        });
    };
    for (KeyDates& entry : out) {
        if (!entry.dates.empty()) continue;
        const KeyLine& key = *entry.key;
        const KeyLine* same = nullptr;
        for (const KeyLine& other : file.keys())
            if (&other != &key && other.key == key.key && other.findable && other.index < key.index && !same)
                same = &other;
        Never& never = entry.never.emplace(Never{NeverWhy::beaten, key.key, 0, {}});
        // The order of these tests matters, as the first that fits is the one told: a repeated
        // -MD0230 is reported as repeated, not as a date that never comes. What passes them all
        // keeps the reason beaten set above.
        if (grph && key.kind != SectionKind::alternate)
            never.why = NeverWhy::notWhileGrph;
        else if (!grph && key.kind == SectionKind::alternate)
            never.why = NeverWhy::onlyWithGrph;
        else if (!key.findable)
            never.why = NeverWhy::pastLimit;
        else if (same != nullptr) {
            never.why = NeverWhy::repeated;
            never.line = same->line;
        } else if (dateNeverComes(key))
            never.why = NeverWhy::dateNeverComes;
        else if (!cycleSeen)
            never.why = NeverWhy::noneLeft;
        else {
            if (!beatersFound) findBeaters();
            for (const auto& [winner, days] : beatenBy[&key])
                never.winners.push_back(winner == nullptr ? KeyAndLine{"?", 0} : KeyAndLine{winner->key, winner->line});
        }
    }
    return out;
}

}  // namespace nubo::check
