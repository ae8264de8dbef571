// nubocheck explain: the data file read back section by section in words, as
// a person would describe it; --json for tools (the previewer among them).
#include <optional>
#include <string>
#include <vector>

#include "check/commands/command.h"
#include "check/model/messages.h"
#include "check/model/recording_platform.h"
#include "check/model/shown_text.h"
#include "check/model/winners.h"
#include "check/model/words.h"
#include "check/platform/output.h"

namespace nubo::check {
namespace {

// One key line with what explain() found out about it. text() shows next if it is set, else never,
// and takes a section with neither for one that GRPH chooses.
struct Section {
    int line;
    std::string key;   // as shown: a key nubo does not know may hold any bytes
    const char* kind;  // stable for tools
    std::string meaning;
    std::optional<Date> next;
    bool walked = false;  // the section can be copied: lines, commands and ends say how
    // These counts and ends mean something only when walked is true; json() writes null for them
    // otherwise, so that 0 keeps the meaning "none".
    std::size_t lines = 0, commands = 0;
    std::string ends;
    std::optional<std::string> never;
};

struct Explanation {
    std::vector<Section> sections;
    std::string otherDays;
};

// These codes are never translated, unlike the meaning beside them, because tools compare them.
const char* kindCode(SectionKind kind) {
    switch (kind) {
        case SectionKind::monthDay: return "month-day";
        case SectionKind::monthWeek: return "month-weekday";
        case SectionKind::weekday: return "weekday";
        case SectionKind::fallback: return "default";
        case SectionKind::alternate: return "alternate";
    }
    return "unknown";
}

// Checks the two bytes before the line. In "A\r\n-M" the second line starts at 3 and bytes 1 and 2
// are CR LF, so it is true; in "A\n-M" it starts at 2 behind "A\n", so it is false.
bool behindCrLf(const DataFile& file, const Line& line) {
    return line.start >= 2 && file.bytes()[line.start - 2] == '\r' && file.bytes()[line.start - 1] == '\n';
}

// The first word of a line that begins with "-" but with no key nubo knows.
std::string unknownKey(std::string_view text, bool utf8) {
    // Without a blank, end is npos and the minimum makes it 16; substr then stops at the end of a
    // shorter text. A long run of arbitrary bytes is thus cut to 16 before it is shown.
    std::size_t end = text.find_first_of(" \t");
    return showBytes(text.substr(0, std::min<std::size_t>(end, 16)), utf8);
}

// Only records and commands are counted; items of other kinds pass uncounted. The walk must come
// from the same Winners as the section's dates, or the two would describe different runs.
void walkInto(Section& s, const Walk& walk, const DataFile& file) {
    s.walked = true;
    for (const WalkItem& item : walk.items) {
        if (item.kind == ItemKind::record) ++s.lines;
        if (item.kind == ItemKind::command) ++s.commands;
    }
    s.ends = endWords(walk, file);
}

// What a day gets whose month-day and month-weekday keys the file lacks: the
// section of its weekday, else the default one.
std::string otherDays(const DataFile& file, bool grph) {
    // Takes the position just behind a key, not that of the key itself; a start with no key there
    // gives the no-data sentence.
    auto what = [&](std::int32_t start) {
        const KeyLine* key = file.keyBehind(start);
        if (key == nullptr) return std::string(tr("no section: nubo prints its no-data message"));
        return sectionWords(key->kind, keyOnLine(key->key, key->line));
    };
    // With GRPH held a single lookup is described, and the fixed date stands for every day.
    if (grph) return what(lookUp(file.buffer(), todayFor(Date{2001, 1, 1}), true));
    // 2001-01-07 is a Sunday: a week of days of which the file can have no
    // month-day or month-weekday key is asked by weekday alone.
    std::int32_t byWeekday[7];
    for (int w = 0; w < 7; ++w) {
        DateParts parts = makeDateParts(todayFor(Date{2001, 1, 7 + w}));
        byWeekday[w] = 0;
        // The order matters: the default section is tried only when the weekday has no key, and
        // the first hit ends the search.
        for (SectionKind kind : {SectionKind::weekday, SectionKind::fallback}) {
            std::int32_t at = findFirst(file.buffer(), searchTextFor(kind, parts));
            if (at != 0) {
                // Moves from the start of the match to just behind it, the form what() needs. A
                // weekday with neither key keeps 0.
                byWeekday[w] = at + static_cast<std::int32_t>(searchTextFor(kind, parts).view().size());
                break;
            }
        }
    }
    std::int32_t fallback = findFirst(file.buffer(), searchTextFor(SectionKind::fallback, DateParts{}));
    // The 4 must equal the length of the default key's search text that the loop above adds. With
    // a match at 100 both sides give 104; if they differed, each weekday served by the default
    // section would be listed as an exception.
    std::int32_t others = fallback == 0 ? 0 : fallback + 4;
    std::string out;
    for (int w = 0; w < 7; ++w)
        if (byWeekday[w] != others)
            out += fill(out.empty() ? tr("{1}s: {2}") : tr("; {1}s: {2}"), {weekdayWords(w), what(byWeekday[w])});
    // No weekday differs from the rest, so one description covers them all. With a Sunday key
    // only, out holds the Sunday part and the default follows as "other days".
    if (out.empty()) return what(others);
    return out + fill(tr("; other days: {1}"), {what(others)});
}

Explanation explain(const std::string& bytes, const Date& from, bool grph, bool utf8) {
    Explanation out;
    if (bytes.size() < 3) {
        out.otherDays =
            tr("every day: the data file holds fewer than 3 bytes, so nubo prints its invalid-file message");
        return out;
    }
    DataFile file(bytes);
    // runs follows the GRPH state asked for, while held always has GRPH down, so that an alternate
    // section can be described even in a report on plain runs.
    Winners runs(file, grph), held(file, true);
    std::vector<KeyDates> next = nextDates(runs, from, 1);
    // Left empty when grph is set, because runs then already covers the alternate section;
    // nextHeld is only indexed when grph is off.
    std::vector<KeyDates> nextHeld = grph ? std::vector<KeyDates>() : nextDates(held, from, 1);
    for (const Line& line : file.lines()) {
        if (line.text.empty() || line.text[0] != '-' || line.text.starts_with("-S")) continue;
        if (line.number > 1 && !behindCrLf(file, line)) continue;
        SectionKind kind;
        std::size_t length = keyLength(line.text, kind);
        if (line.number == 1 && length == 0) continue;
        Section s{line.number, {}, "unknown", keyMeaning(line.text), {}, false, 0, 0, {}, {}};
        if (length == 0) {
            s.key = unknownKey(line.text, utf8);
            s.never = neverWords(Never{NeverWhy::unknownKey, s.key, 0, {}});
            out.sections.push_back(std::move(s));
            continue;
        }
        s.key = std::string(line.text.substr(0, length));
        s.kind = kindCode(kind);
        if (line.number == 1) {
            s.never = neverWords(Never{NeverWhy::firstLine, s.key, 0, {}});
            out.sections.push_back(std::move(s));
            continue;
        }
        const bool alternate = kind == SectionKind::alternate && !grph;
        // Finds the entry of file.keys() for this line, whose index also selects the line's dates.
        // The search has no bound: it relies on file.keys() holding every known key that gets this
        // far.
        std::size_t i = 0;
        while (file.keys()[i].index != line.start) ++i;
        const KeyDates& dates = alternate ? nextHeld[i] : next[i];
        if (!dates.dates.empty()) s.next = dates.dates.front();
        // The alternate section needs no day: a run with GRPH held chooses it.
        bool chosenWithGrph = alternate && !dates.dates.empty();
        // The date found only shows that the section can be reached; clearing it makes text() say
        // "chosen on every run with GRPH held" and json() write null.
        if (chosenWithGrph) s.next.reset();
        if (dates.never) s.never = neverWords(*dates.never);
        // A key that is not findable has no walk, so walked stays false and its lines, commands
        // and ends are left out.
        if (file.keys()[i].findable) walkInto(s, (alternate ? held : runs).walkFrom(file.keys()[i].start), file);
        out.sections.push_back(std::move(s));
    }
    out.otherDays = otherDays(file, grph);
    return out;
}

std::string text(const Explanation& e, const std::string& name, const Date& from) {
    std::string out = fill(tr("{1}, section by section (next dates from {2}):"), {name, formatDate(from)}) + "\n";
    for (const Section& s : e.sections) {
        out += "\n" + fill(tr("line {1}: {2}, {3}"), {std::to_string(s.line), s.key, s.meaning}) + "\n";
        // next is tested before never, and a section with neither falls to the GRPH wording, so
        // explain() must set one of them for every other section.
        std::string when =
            s.next    ? fill(tr("next on {1}"), {formatDate(*s.next) + " (" + shortWeekday(weekdayOf(*s.next)) + ")"})
            : s.never ? fill(tr("never chosen: {1}"), {*s.never})
                      : std::string(tr("chosen on every run with GRPH held"));
        out += "  " + when + "\n";
        if (!s.walked) continue;
        std::string writes = s.lines == 0
                                 ? tr("writes no line")
                                 : fill(trn("writes {1} line", "writes {1} lines", s.lines), {std::to_string(s.lines)});
        std::string runs = s.commands == 0 ? tr("runs no command")
                                           : fill(trn("runs {1} command", "runs {1} commands", s.commands),
                                                  {std::to_string(s.commands)});
        out += "  " + fill(tr("{1}, {2}; {3}"), {writes, runs, s.ends}) + "\n";
    }
    if (e.sections.empty()) out += "\n" + std::string(tr("no key line")) + "\n";
    out += "\n" + fill(tr("A day without a key of its own: {1}"), {e.otherDays}) + "\n";
    return out;
}

std::string json(const Explanation& e, const std::string& name) {
    // The language is given because meaning, ends, never and other_days are translated text; a
    // tool should rely on kind instead.
    std::string out = "{\"file\": " + jsonText(name) + ", \"language\": \"" + languageCode(currentLanguage()) +
                      "\",\n \"sections\": [";
    for (std::size_t i = 0; i < e.sections.size(); ++i) {
        const Section& s = e.sections[i];
        out += i == 0 ? "\n  {" : ",\n  {";
        // kind goes in without jsonText because it is one of the fixed codes; key may hold any
        // characters and needs the escaping.
        out += "\"line\": " + std::to_string(s.line) + ", \"key\": " + jsonText(s.key) + ", \"kind\": \"" + s.kind +
               "\", \"meaning\": " + jsonText(s.meaning) +
               ", \"next\": " + (s.next ? "\"" + formatDate(*s.next) + "\"" : std::string("null")) +
               ", \"lines\": " + (s.walked ? std::to_string(s.lines) : "null") +
               ", \"commands\": " + (s.walked ? std::to_string(s.commands) : "null") +
               ", \"ends\": " + (s.walked ? jsonText(s.ends) : "null") +
               ", \"never\": " + (s.never ? jsonText(*s.never) : "null") + "}";
    }
    out += e.sections.empty() ? "],\n" : "\n ],\n";
    return out + " \"other_days\": " + jsonText(e.otherDays) + "}\n";
}

}  // namespace

int runExplain(int argc, char** argv) {
    enum Option { jsonOutput = 1, date, grph };
    static const option longOptions[] = {{"json", no_argument, nullptr, jsonOutput},
                                         {"date", required_argument, nullptr, date},
                                         {"grph", no_argument, nullptr, grph},
                                         {nullptr, 0, nullptr, 0}};
    bool asJson = false, held = false;
    // Today is the default start for the next dates; when --date is given more than once, the last
    // one counts.
    Date from = localToday();
    OptionReader options(argc, argv, "", longOptions);
    for (int c; (c = options.next("YYYY-MM-DD")) != -1;) {
        if (c == jsonOutput) asJson = true;
        if (c == grph) held = true;
        if (c == date) {
            std::optional<Date> day = parseDate(options.value());
            if (!day) usageError(fill(tr("{1}: not a date: {2} (YYYY-MM-DD)"), {"explain", options.value()}));
            from = *day;
        }
    }
    std::vector<std::string> operands = options.operands();
    if (operands.size() > 1) usageError(fill(tr("{1}: one file at most"), {"explain"}));
    std::string name = operands.empty() ? "NUBO.DAT" : operands.front();
    DataRead read = readOrExit(name);
    // Only a file named by the user is reported as missing here.
    if (read.state != DataState::read && !operands.empty()) missingFile(name, read);
    // Without a FILE, a missing NUBO.DAT is what nubo meets on its first run: it creates it empty.
    Explanation e = explain(read.bytes, from, held, asJson || terminalIsUtf8());
    print(asJson ? json(e, name) : text(e, name, from));
    return 0;
}

}  // namespace nubo::check
