#include "check/model/winners.h"

#include "check/model/messages.h"
#include "check/model/recording_platform.h"
#include "check/model/shown_text.h"
#include "selection/section_lookup.h"

namespace nubo::check {
namespace {

// Whether the key's own date never comes.
bool dateNeverComes(const KeyLine& key) {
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
    std::string mm{static_cast<char>(parts.month[0]), static_cast<char>(parts.month[1])};
    std::string dd{static_cast<char>(parts.day[0]), static_cast<char>(parts.day[1])};
    char wd = static_cast<char>(parts.weekday), wk = static_cast<char>(parts.week);
    switch (key.kind) {
        case SectionKind::monthDay: return key.key == "-MD" + mm + dd;
        case SectionKind::monthWeek: return key.key == "-MW" + mm + wk + wd;
        case SectionKind::weekday: return key.key == std::string("-D") + wd;
        case SectionKind::fallback: return true;
        case SectionKind::alternate: return false;
    }
    return false;
}

}  // namespace

Date nextDay(const Date& date) {
    if (date.day < daysInMonth(date.year, date.month)) return Date{date.year, date.month, date.day + 1};
    if (date.month < 12) return Date{date.year, date.month + 1, 1};
    return Date{date.year + 1, 1, 1};
}

std::int32_t Winners::startOn(const Date& date) {
    std::int32_t& start = starts_[static_cast<std::size_t>((date.month * 32 + date.day) * 7 + weekdayOf(date))];
    if (start < 0) start = grph_ ? lookUp(file_.buffer(), todayFor(date), true) : byDateKeys(date);
    return start;
}

// As findSection chooses: the first of the day's keys, in their order, that
// begins a key line; the position after that key.
std::int32_t Winners::byDateKeys(const Date& date) {
    DateParts parts = makeDateParts(todayFor(date));
    for (SectionKind kind : dateKeyOrder) {
        SearchText text = searchTextFor(kind, parts);
        auto [first, fresh] = firstLines_.try_emplace(std::string(text.bytes, text.bytes + text.size), 0);
        if (fresh) first->second = findFirst(file_.buffer(), text);
        if (first->second != 0) return first->second + text.size;
    }
    return 0;
}

const Walk& Winners::walkFrom(std::int32_t start) {
    auto it = walks_.find(start);
    if (it == walks_.end()) it = walks_.emplace(start, walkSection(file_.buffer(), start)).first;
    return it->second;
}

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
    // One 400-year cycle, or what is left of it up to 9999-12-31; the later
    // cycles repeat it.
    Date day = from;
    bool cycleSeen = true;
    for (int i = 0; i < daysIn400Years; ++i) {
        std::int32_t start = winners.startOn(day);
        if (start != 0) {
            auto it = byStart.find(start);
            if (it != byStart.end() && static_cast<int>(out[it->second].dates.size()) < count)
                out[it->second].dates.push_back(day);
        }
        if (day.year == 9999 && day.month == 12 && day.day == 31) {
            cycleSeen = i + 1 == daysIn400Years;
            break;
        }
        day = nextDay(day);
    }
    for (KeyDates& entry : out) {
        std::size_t inCycle = entry.dates.size();
        if (!cycleSeen || inCycle == 0 || static_cast<int>(inCycle) >= count) continue;
        for (int cycle = 1;; ++cycle) {
            std::size_t i = 0;
            for (; i < inCycle && static_cast<int>(entry.dates.size()) < count; ++i) {
                Date later = cyclesOn(entry.dates[i], cycle);
                if (later.year > 9999) break;
                entry.dates.push_back(later);
            }
            if (i < inCycle) break;
        }
    }
    // Who wins the days a key names, for the keys that win none of them.
    std::map<const KeyLine*, std::map<const KeyLine*, int>> beatenBy;
    auto findBeaters = [&] {
        Date d = from;
        for (int i = 0; i < daysIn400Years; ++i, d = nextDay(d)) {
            DateParts parts = makeDateParts(todayFor(d));
            const KeyLine* winner = file.keyBehind(winners.startOn(d));
            for (KeyDates& entry : out)
                if (entry.dates.empty() && names(*entry.key, parts)) ++beatenBy[entry.key][winner];
        }
    };
    for (KeyDates& entry : out) {
        if (!entry.dates.empty()) continue;
        const KeyLine& key = *entry.key;
        const KeyLine* same = nullptr;
        for (const KeyLine& other : file.keys())
            if (&other != &key && other.key == key.key && other.findable && other.index < key.index && !same)
                same = &other;
        Never& never = entry.never.emplace(Never{NeverWhy::beaten, key.key, 0, {}});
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
            if (beatenBy.empty()) findBeaters();
            for (const auto& [winner, days] : beatenBy[&key])
                never.winners.push_back(winner == nullptr ? KeyAndLine{"?", 0} : KeyAndLine{winner->key, winner->line});
        }
    }
    return out;
}

}  // namespace nubo::check
