/*
 * Puts keys, dates, section ends and reasons into sentences in the current language. For a key,
 * fieldsOf reads the digits from their fixed places and dateProblem looks for a field no calendar
 * has; keyMeaning words the result, and neverWords goes through the same two steps, so both give
 * the same explanation. Sentences are patterns with numbered places that fill completes, and
 * smaller pieces such as weekday names or lists are worded first and then put in. Nothing is kept
 * between calls.
 */
#include "check/model/words.h"

#include "check/model/data_file.h"
#include "check/model/messages.h"

namespace nubo::check {
namespace {

// These tables are fixed at compile time, so they hold the marked English words; tr is applied at
// each use, when the language is known.
constexpr const char* weekdays[] = {marked("Sunday"),   marked("Monday"), marked("Tuesday"), marked("Wednesday"),
                                    marked("Thursday"), marked("Friday"), marked("Saturday")};
constexpr const char* shortWeekdays[] = {marked("Sun"), marked("Mon"), marked("Tue"), marked("Wed"),
                                         marked("Thu"), marked("Fri"), marked("Sat")};
constexpr const char* twoLetterWeekdays[] = {marked("Su"), marked("Mo"), marked("Tu"), marked("We"),
                                             marked("Th"), marked("Fr"), marked("Sa")};
constexpr const char* months[] = {marked("January"),   marked("February"), marked("March"),    marked("April"),
                                  marked("May"),       marked("June"),     marked("July"),     marked("August"),
                                  marked("September"), marked("October"),  marked("November"), marked("December")};
constexpr const char* ordinals[] = {marked("first"), marked("second"), marked("third"), marked("fourth"),
                                    marked("fifth")};

// Nothing is checked here: the text must reach from + count and hold digits there. fieldsOf calls
// this after keyLength has accepted the key. In "-MW0520", two digits from place 3 give 0 * 10 + 5
// = 5.
int digitsAt(std::string_view text, std::size_t from, std::size_t count) {
    int n = 0;
    for (std::size_t i = from; i < from + count; ++i) n = n * 10 + (text[i] - '0');
    return n;
}

// Holds for 0 to 99, which covers a two-digit month field: 0 gives "00" and 13 gives "13".
std::string twoDigits(int n) { return std::string{static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)}; }

// The key's fields, as the key gives them.
struct Fields {
    // This has no starting value; keyLength sets it in fieldsOf. When fieldsOf returns false, the
    // fields are not to be read.
    SectionKind kind;
    int month = 0, day = 0, week = 0, weekday = 0;
};

// "-MD1225" gives month 12 and day 25, "-MW0520" month 5, week 2 and weekday 0, and "-D1" weekday
// 1. Fields that the kind does not have stay 0.
bool fieldsOf(std::string_view line, Fields& f) {
    if (keyLength(line, f.kind) == 0) return false;
    if (f.kind == SectionKind::monthDay || f.kind == SectionKind::monthWeek) f.month = digitsAt(line, 3, 2);
    if (f.kind == SectionKind::monthDay) f.day = digitsAt(line, 5, 2);
    if (f.kind == SectionKind::monthWeek) {
        f.week = digitsAt(line, 5, 1);
        f.weekday = digitsAt(line, 6, 1);
    }
    if (f.kind == SectionKind::weekday) f.weekday = digitsAt(line, 2, 1);
    return true;
}

// Why the key's date never comes, or empty when it does.
std::string dateProblem(const Fields& f) {
    // The first problem found is the one told, and the month comes first because the day test
    // needs a real one. These tests must agree with dateNeverComes in winners.cpp: if that finds a
    // fault and this does not, neverWords has an empty reason to give.
    bool dated = f.kind == SectionKind::monthDay || f.kind == SectionKind::monthWeek;
    if (dated && (f.month < 1 || f.month > 12)) return fill(tr("there is no month {1}"), {twoDigits(f.month)});
    if (f.kind == SectionKind::monthDay && (f.day < 1 || f.day > daysInMonth(2000, f.month)))
        return fill(tr("{1} has no day {2}"), {monthWords(f.month), std::to_string(f.day)});
    if (f.kind == SectionKind::monthWeek && (f.week < 1 || f.week > 5))
        return fill(tr("there is no week {1} in a month (weeks 1 to 5: days 1-7 to 29-31)"), {std::to_string(f.week)});
    if ((f.kind == SectionKind::monthWeek || f.kind == SectionKind::weekday) && f.weekday > 6)
        return fill(tr("there is no weekday {1} (0 Sunday to 6 Saturday)"), {std::to_string(f.weekday)});
    return {};
}

// The fifth such weekday of a month comes in the years whose month begins on
// one of these weekdays (and, in February, only in leap years).
std::string fifthWeekRule(const Fields& f) {
    // February counts as 29 days, since a fifth weekday in it needs the leap day. For the other
    // months any year would do.
    int last = f.month == 2 ? 29 : daysInMonth(2001, f.month);
    std::vector<std::string> firsts;
    // Counts back from each possible fifth day to the weekday of the 1st. For a fifth Monday in
    // May, days 31, 30 and 29 give Saturday, Sunday and Monday. In C++ the remainder of a negative
    // number is not positive, as in (1 - 30) % 7 = -1, so 7 is added before the second remainder.
    for (int day = last; day >= 29; --day) firsts.push_back(weekdayWords(((f.weekday - (day - 1)) % 7 + 7) % 7));
    const char* rule = f.month == 2 ? tr("the {1} {2} of {3}, in the leap years whose {3} begins on a {4}")
                                    : tr("the {1} {2} of {3}, in the years that have one (whose {3} begins on a {4})");
    return fill(rule, {tr(ordinals[4]), weekdayWords(f.weekday), monthWords(f.month), orList(firsts)});
}

}  // namespace

// A number outside the table gives "?" instead of reading past it; the three functions below do
// the same.
std::string weekdayWords(int weekday) { return weekday >= 0 && weekday < 7 ? tr(weekdays[weekday]) : "?"; }

std::string shortWeekday(int weekday) { return weekday >= 0 && weekday < 7 ? tr(shortWeekdays[weekday]) : "?"; }

std::string twoLetterWeekday(int weekday) { return weekday >= 0 && weekday < 7 ? tr(twoLetterWeekdays[weekday]) : "?"; }

std::string monthWords(int month) { return month >= 1 && month <= 12 ? tr(months[month - 1]) : "?"; }

// The month number is passed although the English pattern has no {5}, so that a translation can
// write the date with it.
std::string dateWords(const Date& date) {
    // TRANSLATORS: {1} weekday, {2} day, {3} month name, {4} year, {5} month number
    return fill(tr("{1}, {2} {3} {4}"),
                {weekdayWords(weekdayOf(date)), std::to_string(date.day), monthWords(date.month),
                 std::to_string(date.year), std::to_string(date.month)});
}

// Grows from the left: "a", then "a, b", then "a, b or c". No items give an empty text, and a
// single one stands alone.
std::string orList(const std::vector<std::string>& items) {
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i == 0)
            out = items[i];
        else if (i + 1 < items.size())
            // TRANSLATORS: the items of a list but its last one
            out = fill(tr("{1}, {2}"), {out, items[i]});
        else
            out = fill(tr("{1} or {2}"), {out, items[i]});
    }
    return out;
}

std::string keyOnLine(const std::string& key, int line) {
    return fill(tr("{1} (line {2})"), {key, std::to_string(line)});
}

std::string keyMeaning(std::string_view line) {
    Fields f;
    if (!fieldsOf(line, f)) {
        // The test is for a capital S, so a line with "-s" is told to be no key, while a command
        // line gets an empty text.
        if (line.starts_with("-") && !line.starts_with("-S"))
            return tr("not a key nubo knows; it ends the section before it, and no day chooses it");
        return {};
    }
    std::string problem = dateProblem(f);
    if (!problem.empty()) return fill(tr("a date that never comes: {1}"), {problem});
    switch (f.kind) {
        case SectionKind::monthDay:
            // dateProblem lets this day through because it measures February in a leap year, so
            // the limit is told here.
            if (f.month == 2 && f.day == 29) return tr("29 February, in leap years only");
            // TRANSLATORS: {1} day, {2} month name, {3} month number
            return fill(tr("{1} {2}"), {std::to_string(f.day), monthWords(f.month), std::to_string(f.month)});
        case SectionKind::monthWeek:
            // Weeks 1 to 4 lie within days 1 to 28 and so occur in every month; the fifth needs
            // its own rule. Below, the week is 1 to 4, which keeps the index into ordinals in
            // range.
            if (f.week == 5) return fifthWeekRule(f);
            // TRANSLATORS: {1} first..fourth, {2} weekday, {3} month name, {4} the week's digit
            return fill(tr("the {1} {2} of {3}"), {tr(ordinals[f.week - 1]), weekdayWords(f.weekday),
                                                   monthWords(f.month), std::to_string(f.week)});
        case SectionKind::weekday: return fill(tr("every {1}"), {weekdayWords(f.weekday)});
        case SectionKind::fallback: return tr("any other day");
        case SectionKind::alternate: return tr("while GRPH (Alt) is held at start");
    }
    return {};
}

std::string endWords(const Walk& walk, const DataFile& file) {
    auto lineOf = [&](std::size_t index) { return std::to_string(file.lineAt(index).number); };
    // The walk can end behind the file's own bytes, where there is no line to name. The cases that
    // can end there test this before they ask for a line.
    bool inFile = walk.endIndex < file.bytes().size();
    switch (walk.end) {
        case WalkEnd::endMark: return fill(tr("ends at the end mark (^Z) on line {1}"), {lineOf(walk.endIndex)});
        case WalkEnd::dashLine: {
            // A "-" at the buffer's last byte ends the section too.
            if (!inFile) return tr("ends at the end of the 10240 bytes nubo reads");
            std::string_view text = file.lineAt(walk.endIndex).text;
            SectionKind kind;
            // The line may go on after the key, so just the key's own length is quoted. A length
            // of 0 means the "-" begins something else, which ends the section all the same.
            std::size_t length = keyLength(text, kind);
            if (length != 0)
                return fill(tr("ends before the key line {1}"),
                            {keyOnLine(std::string(text.substr(0, length)), file.lineAt(walk.endIndex).number)});
            if (text.size() >= 2 && text[1] == 's')
                return fill(tr("ends before line {1}, which begins with \"-s\" (only a capital -S runs a command)"),
                            {lineOf(walk.endIndex)});
            return fill(tr("ends before line {1}, which begins with \"-\""), {lineOf(walk.endIndex)});
        }
        case WalkEnd::lineWithoutEnd:
            // An end at or behind selectionSize is worded as running out of data too, even when
            // the file itself has more bytes there.
            if (!inFile || walk.endIndex >= static_cast<std::size_t>(selectionSize))
                return tr("ends in run-time error 5: the section runs into the end of the data (it needs an end mark)");
            return fill(tr("ends in run-time error 5: line {1} has no CR before the data ends"),
                        {lineOf(walk.endIndex)});
        case WalkEnd::commentWithoutEnd:
            return fill(tr("ends in run-time error 5: the comment on line {1} has no CR before the data ends"),
                        {lineOf(walk.endIndex)});
        case WalkEnd::commandTooLong:
            return fill(tr("ends in run-time error 5: the command on line {1} is longer than 124 bytes"),
                        {lineOf(walk.endIndex)});
    }
    return {};
}

std::string sectionWords(SectionKind kind, const std::string& keyAndLine) {
    switch (kind) {
        case SectionKind::monthDay: return fill(tr("the month-day section {1}"), {keyAndLine});
        case SectionKind::monthWeek: return fill(tr("the month-weekday section {1}"), {keyAndLine});
        case SectionKind::weekday: return fill(tr("the weekday section {1}"), {keyAndLine});
        case SectionKind::fallback: return fill(tr("the default section {1}"), {keyAndLine});
        case SectionKind::alternate: return fill(tr("the alternate section {1}"), {keyAndLine});
    }
    return {};
}

std::string neverWords(const Never& never) {
    switch (never.why) {
        case NeverWhy::dateNeverComes: {
            Fields f;
            // Never holds the key's text and not its fields, so they are read again here; a key
            // that does not parse gives an empty reason.
            return fieldsOf(never.key, f) ? dateProblem(f) : std::string();
        }
        case NeverWhy::onlyWithGrph: return tr("the alternate section is chosen only while GRPH is held (--grph)");
        case NeverWhy::notWhileGrph: return tr("while GRPH is held only the alternate section (-A) is chosen");
        case NeverWhy::pastLimit: return tr("it lies past byte 10240, which nubo never reads");
        case NeverWhy::firstLine: return tr("it stands on the first line, which nubo takes as a title");
        case NeverWhy::repeated:
            return fill(tr("line {1} has the same key and comes first"), {std::to_string(never.line)});
        case NeverWhy::beaten: {
            std::vector<std::string> keys;
            for (const KeyAndLine& k : never.winners) keys.push_back(keyOnLine(k.key, k.line));
            std::string list;
            // Joined with commas and no "or", unlike orList, because each of these keys does win
            // some of the days.
            for (const std::string& k : keys) list = list.empty() ? k : fill(tr("{1}, {2}"), {list, k});
            return fill(tr("a more specific key wins each of its days: {1}"), {list});
        }
        case NeverWhy::noneLeft: return tr("none of its days is left up to 9999-12-31");
        case NeverWhy::unknownKey: return tr("it is no key nubo knows");
    }
    return {};
}

}  // namespace nubo::check
