#include "check/lint.h"

#include <algorithm>
#include <map>
#include <set>

#include "check/calendar.h"
#include "check/data_file.h"
#include "check/recording_platform.h"
#include "check/section_walk.h"
#include "check/text.h"
#include "selection/section_copy.h"

namespace nubo::check {
namespace {

constexpr const char* ordinals[] = {"", "first", "second", "third", "fourth", "fifth"};

struct Day {
    int month, day, weekday;
};

class Linter {
public:
    explicit Linter(std::string_view bytes) : file_(std::string(bytes)) {}

    std::vector<Finding> run() {
        lineEnds();
        firstLine();
        cutOff();
        for (const KeyLine& key : file_.keys()) keyShape(key);
        sections();
        for (const Line& line : file_.lines())
            if (line.number > 1) lineShape(line);
        std::stable_sort(found_.begin(), found_.end(), [](const Finding& a, const Finding& b) {
            return a.line != b.line ? a.line < b.line : a.column < b.column;
        });
        return found_;
    }

private:
    DataFile file_;
    std::vector<Finding> found_;
    // Lines (by 0-based start) that a choosable section copies, and by which key.
    std::map<std::size_t, const KeyLine*> copiedBy_;
    // Keys whose date never comes (reported by keyShape).
    std::set<const KeyLine*> neverComes_;

    void add(std::size_t index, bool error, std::string text) {
        found_.push_back(Finding{file_.lineAt(index).number, file_.columnAt(index), error, std::move(text)});
    }
    void addAt(int line, int column, bool error, std::string text) {
        found_.push_back(Finding{line, column, error, std::move(text)});
    }

    static std::string quoted(std::string_view bytes) { return "'" + showBytes(bytes, false) + "'"; }

    // --- Line ends ------------------------------------------------------------

    void lineEnds() {
        int crlf = 0, lf = 0, cr = 0;
        for (const Line& line : file_.lines()) {
            if (line.ending == LineEnd::crlf) ++crlf;
            if (line.ending == LineEnd::lf) ++lf;
            if (line.ending == LineEnd::cr) ++cr;
        }
        if (crlf == 0 && (lf > 0 || cr > 0)) {
            const Line& first = *std::find_if(file_.lines().begin(), file_.lines().end(),
                                              [](const Line& l) { return l.ending != LineEnd::crlf; });
            add(first.end, true,
                std::string("lines end in ") + (lf >= cr ? "LF alone" : "CR alone") +
                    ", not CR LF: nubo finds no key in this file, so every run ends with its no-data message");
            return;
        }
        if (crlf == 0) {
            addAt(1, 1, true,
                  "the file has no line end: nubo finds no key in it, so every run ends with its no-data message");
            return;
        }
        int reported = 0, more = 0;
        const auto& lines = file_.lines();
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const Line& line = lines[i];
            if (line.ending != LineEnd::lf && line.ending != LineEnd::cr) continue;
            if (reported == 10) {
                ++more;
                continue;
            }
            ++reported;
            std::string text;
            SectionKind kind;
            std::string_view next = i + 1 < lines.size() ? lines[i + 1].text : std::string_view();
            std::size_t keyed = keyLength(next, kind);
            if (line.ending == LineEnd::lf)
                text = "line ends in LF alone: nubo ends no line here, it reads on to the next CR";
            else
                text = "line ends in CR alone: nubo steps over the byte behind it unseen" +
                       (next.empty() ? std::string() : " (" + quoted(next.substr(0, 1)) + ")");
            if (keyed != 0) text += ", and the key " + quoted(next.substr(0, keyed)) + " on the next line is not found";
            add(line.end, true, text);
        }
        if (more > 0) addAt(lines.back().number, 1, true, std::to_string(more) + " more lines end in LF or CR alone");
    }

    // --- The first line and the 10240-byte limit -----------------------------------

    void firstLine() {
        SectionKind kind;
        std::size_t length = keyLength(file_.lines().front().text, kind);
        if (length != 0)
            addAt(1, 1, false,
                  "key " + quoted(file_.lines().front().text.substr(0, length)) +
                      " on the first line is never found: nubo takes the first line as a title; put a title line in "
                      "front");
    }

    void cutOff() {
        if (file_.bytes().size() <= static_cast<std::size_t>(selectionSize)) return;
        add(selectionSize, false,
            "nubo reads only the first 10240 bytes: from here on (" +
                std::to_string(file_.bytes().size() - selectionSize) + " bytes) nothing takes part");
        for (const KeyLine& key : file_.keys())
            if (!key.findable)
                add(key.index, false,
                    "key " + quoted(key.key) +
                        " lies past byte 10240: nubo never finds it, so its section is never chosen");
    }

    // --- Lines that look like keys but are not -----------------------------------

    void lineShape(const Line& line) {
        std::string_view text = line.text;
        Bytes raw(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
        Bytes stripped = stripLeadingBlanks(raw);
        std::string_view rest(reinterpret_cast<const char*>(stripped.data()), stripped.size());
        SectionKind kind;
        if (stripped.size() < raw.size() && !rest.empty()) {
            std::size_t length = keyLength(rest, kind);
            if (length != 0) {
                std::string what =
                    "indented key " + quoted(rest.substr(0, length)) + " is no key line: nubo never finds it";
                auto copied = copiedBy_.find(line.start);
                if (copied != copiedBy_.end())
                    what += "; inside the section of " + copied->second->key + " (line " +
                            std::to_string(copied->second->line) + ") it is written to NUBO.BAT as the record " +
                            quoted(rest) + " and the section goes on";
                add(line.start, false, what);
                return;
            }
            if (rest[0] == '\'' && copiedBy_.count(line.start)) {
                const KeyLine* by = copiedBy_[line.start];
                add(line.start, false,
                    "indented comment is no comment: nubo writes it to NUBO.BAT as the record " + quoted(rest) +
                        " (section of " + by->key + ", line " + std::to_string(by->line) + ")");
                return;
            }
        }
        if (text.empty() || text[0] != '-' || keyLength(text, kind) != 0) return;
        if (text.size() >= 2 && text[1] == 'S') return;  // a command line
        nearMiss(line);
    }

    void nearMiss(const Line& line) {
        std::string_view text = line.text;
        std::string head(text.substr(0, std::min<std::size_t>(text.size(), 16)));
        SectionKind kind;
        // Small letters.
        std::string upper = head;
        for (std::size_t i = 1; i < upper.size() && i < 3; ++i)
            if (upper[i] >= 'a' && upper[i] <= 'z') upper[i] = static_cast<char>(upper[i] - 'a' + 'A');
        if (upper != head && upper.substr(0, 2) != "-S") {
            std::size_t length = keyLength(upper, kind);
            if (length != 0) {
                add(line.start, false,
                    quoted(head.substr(0, length)) + " is no key: keys are case-sensitive (" + upper.substr(0, length) +
                        "), so nubo never chooses this section; the line only ends the section in front of it");
                return;
            }
        }
        // A blank inside.
        std::string joined;
        std::size_t used = 0;
        bool blank = false;
        for (; used < head.size() && joined.size() < 7; ++used) {
            if (head[used] == ' ' || head[used] == '\t') {
                blank = true;
                continue;
            }
            joined += head[used];
        }
        if (blank) {
            std::size_t length = keyLength(joined, kind);
            if (length != 0 && length <= joined.size() && joined.substr(0, length) != head.substr(0, length)) {
                add(line.start, false,
                    quoted(text.substr(0, used)) + " is no key: a blank inside (" + joined.substr(0, length) +
                        "), so nubo never chooses this section; the line only ends the section in front of it");
                return;
            }
        }
        // A missing digit.
        struct Head {
            const char* text;
            std::size_t digits;
            const char* what;
        } heads[] = {{"-MD", 4, "four digits, month and day"},
                     {"-MW", 4, "four digits, month, week and weekday"},
                     {"-D", 1, "a weekday digit"}};
        for (const Head& h : heads) {
            std::string_view name(h.text);
            if (!text.starts_with(name)) continue;
            std::size_t n = name.size();
            while (n < text.size() && text[n] >= '0' && text[n] <= '9') ++n;
            add(line.start, false,
                quoted(text.substr(0, n)) + " is no key: " + std::string(name) + " needs " + h.what +
                    ", so nubo never chooses this section; the line only ends the section in front of it");
            return;
        }
    }

    // --- Keys whose dates never come --------------------------------------------

    void keyShape(const KeyLine& key) {
        auto never = [&](std::string text) {
            neverComes_.insert(&key);
            add(key.index, false, std::move(text));
        };
        const std::string& k = key.key;
        auto digit = [&](std::size_t i) { return k[i] - '0'; };
        std::string_view behind = file_.lineAt(key.index).text.substr(k.size());
        if (!behind.empty() && behind[0] != ' ' && behind[0] != '\t' && behind[0] != '\x1a')
            add(key.index + k.size(), false,
                "read as the key " + k + ": the rest " + quoted(behind) +
                    " becomes the section's first record; put a blank behind the key if that is meant");
        if (key.kind == SectionKind::monthDay) {
            int month = digit(3) * 10 + digit(4), day = digit(5) * 10 + digit(6);
            if (month < 1 || month > 12)
                never(k + " never comes: there is no month " + k.substr(3, 2) + ", so this section is never chosen");
            else if (day < 1 || day > daysInMonth(2000, month))
                never(k + " never comes: " + monthName(month) + " has no day " + k.substr(5, 2) +
                      ", so this section is never chosen");
            else if (month == 2 && day == 29)
                add(key.index, false,
                    k + " comes only in leap years (every fourth year, as 2028): in other years this section is not "
                        "chosen");
        }
        if (key.kind == SectionKind::monthWeek) {
            int month = digit(3) * 10 + digit(4), week = digit(5), weekday = digit(6);
            if (month < 1 || month > 12)
                never(k + " never comes: there is no month " + k.substr(3, 2) + ", so this section is never chosen");
            else if (week < 1 || week > 5)
                never(k +
                      " never comes: the week of the month is 1 to 5 (days 1-7 to 29-31), so this section is never "
                      "chosen");
            else if (weekday > 6)
                never(k + " never comes: the weekday is 0 (Sunday) to 6 (Saturday), so this section is never chosen");
            else if (month == 2 && week == 5)
                add(key.index, false,
                    k + " comes only in leap years whose 29 February is a " + weekdayName(weekday) + " (" +
                        leapYearsWith(weekday) + "): in other years this section is not chosen");
        }
        if (key.kind == SectionKind::weekday && digit(2) > 6)
            never(k + " never comes: the weekday is 0 (Sunday) to 6 (Saturday), so this section is never chosen");
    }

    static std::string leapYearsWith(int weekday) {
        std::string years;
        int count = 0;
        for (int year = 2000; count < 2; year += 4)
            if (weekdayOf(Date{year, 2, 29}) == weekday) {
                years += (count++ == 0 ? "" : ", ") + std::to_string(year);
            }
        return "e.g. " + years;
    }

    // --- Which sections are chosen, and how their copy ends ---------------------------

    static std::string daysText(const KeyLine& key, const std::vector<Day>& days) {
        const std::string& k = key.key;
        switch (key.kind) {
            case SectionKind::alternate: return "while GRPH is held";
            case SectionKind::monthDay:
                return "on " + std::to_string(std::stoi(k.substr(5, 2))) + " " + monthName(std::stoi(k.substr(3, 2)));
            case SectionKind::monthWeek:
                return std::string("on the ") + ordinals[k[5] - '0'] + " " + weekdayName(k[6] - '0') + " of " +
                       monthName(std::stoi(k.substr(3, 2)));
            case SectionKind::weekday:
                return std::string("on ") + weekdayName(k[2] - '0') + "s" +
                       (days.size() < 366 ? " that no more specific key takes" : "");
            case SectionKind::fallback: {
                if (days.size() > 3) return "on every day that no date key takes";
                std::string text = "on";
                for (std::size_t i = 0; i < days.size(); ++i)
                    text += std::string(i == 0 ? " " : ", ") + weekdayName(days[i].weekday) + " " +
                            std::to_string(days[i].day) + " " + monthName(days[i].month);
                return text;
            }
        }
        return "";
    }

    void sections() {
        const SelectionBuffer& buffer = file_.buffer();
        std::map<std::int32_t, std::vector<Day>> chosen;
        // A day whose month-day and month-week keys are both absent is decided
        // by its weekday alone: the core's lookup is asked once per weekday for
        // those days, and for every other day on its own.
        std::set<std::string> present;
        for (const KeyLine& key : file_.keys())
            if (key.findable) present.insert(key.key);
        std::int32_t byWeekday[7];
        bool asked[7] = {false, false, false, false, false, false, false};
        for (int month = 1; month <= 12; ++month)
            for (int day = 1; day <= daysInMonth(2000, month); ++day)
                for (int weekday = 0; weekday < 7; ++weekday) {
                    platform::Today today{2000, static_cast<std::uint8_t>(month), static_cast<std::uint8_t>(day),
                                          static_cast<std::uint8_t>(weekday)};
                    DateParts date = makeDateParts(today);
                    auto keyOf = [&](SectionKind kind) {
                        SearchText search = searchTextFor(kind, date);
                        Bytes text = search.view().subspan(2);  // without the CR LF
                        return std::string(text.begin(), text.end());
                    };
                    bool ownKeys =
                        present.count(keyOf(SectionKind::monthDay)) || present.count(keyOf(SectionKind::monthWeek));
                    std::int32_t start;
                    if (ownKeys) {
                        start = lookUp(buffer, today, false);
                    } else {
                        if (!asked[weekday]) byWeekday[weekday] = lookUp(buffer, today, false);
                        asked[weekday] = true;
                        start = byWeekday[weekday];
                    }
                    if (start != 0) chosen[start].push_back(Day{month, day, weekday});
                }
        std::int32_t alternate = lookUp(buffer, platform::Today{2000, 1, 1, 6}, true);
        if (alternate != 0) chosen[alternate];

        std::map<std::string, const KeyLine*> firstOf;
        for (const KeyLine& key : file_.keys()) {
            if (!key.findable) continue;
            auto it = firstOf.find(key.key);
            if (it != firstOf.end()) {
                add(key.index, false,
                    "key " + key.key + " repeats that of line " + std::to_string(it->second->line) +
                        ": nubo always takes the first, so this section is never chosen");
                continue;
            }
            firstOf[key.key] = &key;
            if (chosen.count(key.start) == 0 && !neverComes_.count(&key))
                add(key.index, false,
                    "key " + key.key + " is never chosen: on every day it comes, a more specific key wins");
        }

        for (const auto& [start, days] : chosen) {
            const KeyLine* key = file_.keyBehind(start);
            if (key == nullptr) continue;
            Walk walk = walkSection(buffer, start);
            std::string when = daysText(*key, days);
            int records = 0;
            for (const WalkItem& item : walk.items) {
                if (item.kind == ItemKind::record) ++records;
                if (item.index >= file_.bytes().size() || file_.lineAt(item.index).start != item.index) continue;
                copiedBy_.emplace(item.index, key);
            }
            std::string section = "the section of " + key->key + " (chosen " + when + ")";
            switch (walk.end) {
                case WalkEnd::lineWithoutEnd:
                case WalkEnd::commentWithoutEnd: {
                    bool cut = walk.endIndex < file_.bytes().size() && file_.bytes().size() > selectionSize;
                    std::string text = section + " runs into the end of the data";
                    text += cut ? " (cut at byte 10240)" : "";
                    text += ": nubo writes " + std::to_string(records) + (records == 1 ? " record" : " records") +
                            ", then stops with run-time error 5; end the section with an end mark (Ctrl-Z) line";
                    add(key->index, true, text);
                    break;
                }
                case WalkEnd::commandTooLong: {
                    std::string_view line = file_.lineAt(walk.endIndex).text;
                    Bytes raw(reinterpret_cast<const std::uint8_t*>(line.data()), line.size());
                    std::size_t length = stripLeadingBlanks(stripLeadingBlanks(raw).subspan(2)).size();
                    add(walk.endIndex, true,
                        "command of " + std::to_string(length) + " bytes, over 124: " + when +
                            ", nubo stops here with run-time error 5 and does not run it");
                    break;
                }
                case WalkEnd::dashLine: {
                    // A "-" at the buffer's last byte ends the section whatever
                    // the file holds behind it.
                    std::string_view line = file_.lineAt(walk.endIndex).text;
                    bool inside = walk.endIndex + 1 < static_cast<std::size_t>(selectionSize);
                    if (inside && line.size() >= 2 && line[1] == 's')
                        add(walk.endIndex, false,
                            "'-s' ends " + section +
                                " here: only a capital -S runs a command, so this line and those behind it are not "
                                "copied");
                    break;
                }
                default: break;
            }
        }
    }
};

}  // namespace

std::vector<Finding> lint(std::string_view bytes) {
    if (bytes.size() < 3)
        return {Finding{1, 1, true,
                        "the file holds " + std::to_string(bytes.size()) + (bytes.size() == 1 ? " byte" : " bytes") +
                            ", fewer than 3: every run ends with nubo's invalid-file message and NUBO.BAT is not "
                            "touched"}};
    return Linter(bytes).run();
}

std::string formatFinding(const std::string& fileName, const Finding& f) {
    return fileName + ":" + std::to_string(f.line) + ":" + std::to_string(f.column) + ": " +
           (f.error ? "error: " : "warning: ") + f.text;
}

}  // namespace nubo::check
