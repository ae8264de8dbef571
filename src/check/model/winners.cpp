#include "check/model/winners.h"

#include "check/model/recording_platform.h"
#include "selection/section_lookup.h"

namespace nubo::check {
namespace {

int digits(const std::string& key, std::size_t from, std::size_t count) {
    int value = 0;
    for (std::size_t i = from; i < from + count; ++i) value = value * 10 + (key[i] - '0');
    return value;
}

// Why a key's date never comes, or empty when it does.
std::string dateThatNeverComes(const KeyLine& key) {
    const std::string& k = key.key;
    auto month = [&] { return digits(k, 3, 2); };
    auto weekday = [&](std::size_t at) {
        int d = digits(k, at, 1);
        return d > 6 ? "weekday " + std::to_string(d) + " never comes (0 Sunday to 6 Saturday)" : std::string();
    };
    switch (key.kind) {
        case SectionKind::monthDay: {
            int m = month(), d = digits(k, 5, 2);
            if (m < 1 || m > 12) return "month " + k.substr(3, 2) + " never comes";
            if (d < 1 || d > daysInMonth(2000, m))
                return std::string(monthName(m)) + " has no day " + std::to_string(d);
            return {};
        }
        case SectionKind::monthWeek: {
            int m = month(), w = digits(k, 5, 1);
            if (m < 1 || m > 12) return "month " + k.substr(3, 2) + " never comes";
            if (w < 1 || w > 5) return "week " + std::to_string(w) + " never comes (weeks 1 to 5)";
            return weekday(6);
        }
        case SectionKind::weekday: return weekday(2);
        default: return {};
    }
}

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

std::string firstBatchLine(const Walk& walk) {
    for (const WalkItem& item : walk.items) {
        if (item.kind == ItemKind::record && !item.bytes.empty()) return item.bytes;
        if (item.kind == ItemKind::command) return "-S " + item.bytes;
    }
    return {};
}

std::string walkEndName(const Walk& walk) {
    switch (walk.end) {
        case WalkEnd::endMark: return "end mark";
        case WalkEnd::dashLine: return "next key line";
        case WalkEnd::lineWithoutEnd: return "error 5 (a line without end)";
        case WalkEnd::commentWithoutEnd: return "error 5 (a comment without end)";
        case WalkEnd::commandTooLong: return "error 5 (a command too long)";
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
        std::string date = dateThatNeverComes(key);
        if (grph && key.kind != SectionKind::alternate)
            entry.never = "while GRPH is held only the alternate section (-A) is chosen";
        else if (!grph && key.kind == SectionKind::alternate)
            entry.never = "the alternate section is chosen only while GRPH is held (--grph)";
        else if (!key.findable)
            entry.never = "it lies behind byte 10240, which nubo never reads";
        else if (same != nullptr)
            entry.never = "line " + std::to_string(same->line) + " has the same key and comes first";
        else if (!date.empty())
            entry.never = date;
        else if (!cycleSeen)
            entry.never = "none of its days is left up to 9999-12-31";
        else {
            if (beatenBy.empty()) findBeaters();
            std::string beaten;
            for (const auto& [winner, days] : beatenBy[&key])
                beaten += (beaten.empty() ? "" : ", ") +
                          (winner == nullptr ? std::string("?")
                                             : winner->key + " (line " + std::to_string(winner->line) + ")");
            entry.never = "a more specific key wins each of its days: " + beaten;
        }
    }
    return out;
}

}  // namespace nubo::check
