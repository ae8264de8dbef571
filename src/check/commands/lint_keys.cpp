// lint: keys and their dates, the first line, the 10240-byte limit, and
// lines that look like keys but are not.
#include <algorithm>

#include "check/commands/linter.h"
#include "check/model/calendar.h"
#include "selection/section_copy.h"

namespace nubo::check {

using namespace messages;

namespace {

// Takes 0 to 99 and keeps the leading zero, so 7 gives "07", as the digits stand in a key.
std::string twoDigits(int n) { return std::string{static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)}; }

// The ASCII that a full-width or look-alike Shift-JIS character stands for, or 0.
char asciiLookAlike(unsigned char lead, unsigned char trail) {
    if (lead == 0x81 && (trail == 0x7C || trail == 0x5B || trail == 0x5C || trail == 0x5D)) return '-';  // －ー―‐
    // Trail 53h is 4 past 4Fh and gives '4'.
    if (lead == 0x82 && trail >= 0x4F && trail <= 0x58) return static_cast<char>('0' + trail - 0x4F);    // ０..９
    // Trail 6Ch is 12 past 60h and gives 'M'.
    if (lead == 0x82 && trail >= 0x60 && trail <= 0x79) return static_cast<char>('A' + trail - 0x60);    // Ａ..Ｚ
    if (lead == 0x83 && trail == 0x9F) return 'A';                                                       // Greek Α
    if (lead == 0x83 && trail == 0xA3) return 'E';                                                       // Greek Ε
    if (lead == 0x83 && trail == 0xAA) return 'M';                                                       // Greek Μ
    if (lead == 0x84 && trail == 0x40) return 'A';                                                       // Cyrillic А
    if (lead == 0x84 && trail == 0x45) return 'E';                                                       // Cyrillic Е
    if (lead == 0x84 && trail == 0x4D) return 'M';                                                       // Cyrillic М
    return 0;
}

}  // namespace

// A key is searched for together with the CR LF in front of it, which the first line lacks.
// front() needs the file to hold at least one line.
void Linter::firstLine() {
    SectionKind kind;
    std::size_t length = keyLength(file_.lines().front().text, kind);
    if (length != 0) addAt(keyOnFirstLine, 1, 1, {quoted(file_.lines().front().text.substr(0, length))});
}

void Linter::cutOff() {
    // A file of exactly selectionSize bytes is still read whole, so nothing is reported for it.
    if (fileSize() <= static_cast<std::uint64_t>(selectionSize)) return;
    // Offset selectionSize is the first byte left out. When the bytes held in memory stop before
    // it there is no such offset to point at, and the finding goes to the last line held. A file
    // of 10300 bytes reports 60 in either case.
    if (file_.bytes().size() > static_cast<std::size_t>(selectionSize))
        add(pastLimit, selectionSize, {std::to_string(fileSize() - selectionSize)});
    else
        addAt(pastLimit, file_.lines().back().number, 1, {std::to_string(fileSize() - selectionSize)});
    for (const KeyLine& key : file_.keys())
        if (!key.findable) add(keyPastLimit, key.index, {quoted(key.key)});
}

// Tries the explanations for a line that only looks like a key, the more certain ones first, and
// stops at the first that fits. It reads copiedBy_, so sectionEnds must have run before; otherwise
// an indented key inside a copied section gets the plainer message and an indented comment gets
// none.
void Linter::lineShape(const Line& line) {
    std::string_view text = line.text;
    Bytes raw(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    Bytes stripped = stripLeadingBlanks(raw);
    std::string_view rest(reinterpret_cast<const char*>(stripped.data()), stripped.size());
    SectionKind kind;
    if (rest.starts_with("-S")) backslashBytes(line, rest);
    // Only lines that lost blanks and still hold something can be an indented key or comment.
    if (stripped.size() < raw.size() && !rest.empty()) {
        std::size_t length = keyLength(rest, kind);
        if (length != 0) {
            auto copied = copiedBy_.find(line.start);
            if (copied != copiedBy_.end())
                add(indentedKeyInside, line.start,
                    {quoted(rest.substr(0, length)), copied->second->key, std::to_string(copied->second->line),
                     quoted(rest)});
            else
                add(indentedKey, line.start, {quoted(rest.substr(0, length))});
            return;
        }
        // Reported only where a chosen section copies the line, since elsewhere the comment
        // reaches no output. The count also keeps the operator[] below from adding an empty entry.
        if (rest[0] == '\'' && copiedBy_.count(line.start)) {
            const KeyLine* by = copiedBy_[line.start];
            add(indentedComment, line.start, {quoted(rest), by->key, std::to_string(by->line)});
            return;
        }
    }
    // Runs before nearMiss because a line may begin with an ASCII dash and go on in full-width
    // letters, which nearMiss would not recognise.
    if (lookAlike(line)) return;
    if (text.empty() || text[0] != '-' || keyLength(text, kind) != 0) return;
    if (text.size() >= 2 && text[1] == 'S') return;  // a command line
    nearMiss(line);
}

// A key or "-S" typed in an input method's full-width mode.
bool Linter::lookAlike(const Line& line) {
    std::string_view text = line.text;
    std::string ascii;
    std::size_t used = 0;
    bool wide = false;
    // Seven characters hold the longest key, such as -MD0101. used counts bytes of the line while
    // ascii counts characters, so the two drift apart by one with each wide character.
    while (used < text.size() && ascii.size() < 7) {
        unsigned char b = static_cast<unsigned char>(text[used]);
        if (isLeadByte(b) && used + 1 < text.size()) {
            char c = asciiLookAlike(b, static_cast<unsigned char>(text[used + 1]));
            if (c == 0) break;
            ascii.push_back(c);
            wide = true;
            used += 2;
        } else if (b >= 0x21 && b < 0x7F) {
            ascii.push_back(static_cast<char>(b));
            ++used;
        } else {
            break;
        }
    }
    SectionKind kind;
    // Without a wide character the line is plain ASCII and is left to nearMiss; a line that
    // already works as a key or as -S needs no finding.
    if (!wide || ascii.empty() || ascii[0] != '-' || text.starts_with("-S") || keyLength(text, kind) != 0) return false;
    bool ends = text[0] == '-';  // an ASCII dash: the line ends the section
    std::size_t length = keyLength(ascii, kind);
    if (ascii.starts_with("-S")) {
        // Turns two characters back into bytes of the line: a full-width dash and an ASCII S make
        // 3.
        std::size_t shown = 0;
        for (std::size_t n = 0; n < 2 && shown < used; ++n)
            shown += isLeadByte(static_cast<unsigned char>(text[shown])) ? 2 : 1;
        add(ends ? wideSEnds : wideSCopied, line.start, {quoted(text.substr(0, shown))});
        return true;
    }
    if (length == 0) return false;
    std::size_t shown = 0;
    // An ASCII dash, a full-width M and the ASCII D0101 have a key length of 7 but take 1 + 2 + 5
    // = 8 bytes of the line.
    for (std::size_t n = 0; n < length; ++n) shown += isLeadByte(static_cast<unsigned char>(text[shown])) ? 2 : 1;
    add(ends ? wideKeyEnds : wideKeyCopied, line.start, {quoted(text.substr(0, shown)), ascii.substr(0, length)});
    return true;
}

// Expects a line that begins with '-' and is neither a key nor a -S command, as lineShape makes
// sure. It tries small letters, then a blank inside, then missing digits, and gives at most one
// finding.
void Linter::nearMiss(const Line& line) {
    std::string_view text = line.text;
    std::string head(text.substr(0, std::min<std::size_t>(text.size(), 16)));
    SectionKind kind;
    // Small letters.
    std::string upper = head;
    // Only the two places behind the dash can hold letters of a key, so "-md0101" becomes
    // "-MD0101" and later text keeps its case.
    for (std::size_t i = 1; i < upper.size() && i < 3; ++i)
        if (upper[i] >= 'a' && upper[i] <= 'z') upper[i] = static_cast<char>(upper[i] - 'a' + 'A');
    // A line with "-s" is left out here, because commandEnd reports it where it ends a section.
    if (upper != head && upper.substr(0, 2) != "-S") {
        std::size_t length = keyLength(upper, kind);
        if (length != 0) {
            add(smallLetters, line.start, {quoted(head.substr(0, length)), upper.substr(0, length)});
            return;
        }
    }
    // A blank inside.
    std::string joined;
    std::size_t used = 0;
    bool blank = false;
    // For "-MD 0101" joined becomes "-MD0101" while used reaches 8, which is the length quoted
    // from the line, blank included.
    for (; used < head.size() && joined.size() < 7; ++used) {
        if (head[used] == ' ' || head[used] == '\t') {
            blank = true;
            continue;
        }
        joined += head[used];
    }
    if (blank) {
        std::size_t length = keyLength(joined, kind);
        // The key must differ from the line's own first bytes; otherwise the blank lies behind the
        // key and not inside it.
        if (length != 0 && length <= joined.size() && joined.substr(0, length) != head.substr(0, length)) {
            add(blankInside, line.start, {quoted(text.substr(0, used)), joined.substr(0, length)});
            return;
        }
    }
    // A missing digit.
    struct Head {
        const char* text;
        const char* what;
    } heads[] = {{"-MD", "four digits, month and day"},
                 {"-MW", "four digits, month, week and weekday"},
                 {"-D", "a weekday digit"}};
    // The line is known to be no key, so a known beginning here means too few digits: "-MD010" is
    // quoted whole, with "-MD" as the name.
    for (const Head& h : heads) {
        std::string_view name(h.text);
        if (!text.starts_with(name)) continue;
        std::size_t n = name.size();
        while (n < text.size() && text[n] >= '0' && text[n] <= '9') ++n;
        add(missingDigit, line.start, {quoted(text.substr(0, n)), std::string(name), h.what});
        return;
    }
}

void Linter::keyShape(const KeyLine& key) {
    // Reports a date that cannot come and remembers the key, so that repeatsAndLosers does not
    // call it never chosen as well. keyShape must therefore run first, and the set compares
    // addresses, so the keys must not move in between.
    auto never = [&](const Message& m, std::initializer_list<std::string> parts) {
        neverComes_.insert(&key);
        add(m, key.index, parts);
    };
    const std::string& k = key.key;
    std::string_view behind = file_.lineAt(key.index).text.substr(k.size());
    // A blank, a tab or an end mark (1Ah) may follow a key directly; anything else is taken into
    // the section as its first record.
    if (!behind.empty() && behind[0] != ' ' && behind[0] != '\t' && behind[0] != '\x1a')
        add(gluedText, key.index + k.size(), {k, quoted(behind)});
    // Guards monthName and daysInMonth, which are asked only for months 1 to 12.
    bool monthKnown = key.month >= 1 && key.month <= 12;
    // Days are measured against 2000, a leap year, so -MD0229 passes as a real day and gets the
    // leap-year finding instead.
    if (key.kind == SectionKind::monthDay) {
        if (!monthKnown)
            never(noSuchMonth, {k, twoDigits(key.month)});
        else if (key.day < 1 || key.day > daysInMonth(2000, key.month))
            never(noSuchDay, {k, monthName(key.month), twoDigits(key.day)});
        else if (key.month == 2 && key.day == 29)
            add(leapDay, key.index, {k, std::to_string(nextLeapYear())});
    }
    // The week and weekday are checked before they reach weekdayName or leapYearsWith. Week 5
    // begins on day 29, so in February it exists only in leap years.
    if (key.kind == SectionKind::monthWeek) {
        if (!monthKnown)
            never(noSuchMonth, {k, twoDigits(key.month)});
        else if (key.week < 1 || key.week > 5)
            never(noSuchWeek, {k});
        else if (key.weekday > 6)
            never(noSuchWeekday, {k});
        else if (key.month == 2 && key.week == 5)
            add(leapWeek, key.index, {k, weekdayName(key.weekday), leapYearsWith(key.weekday)});
        else if (key.week == 5)
            fifthWeek(key);
    }
    if (key.kind == SectionKind::weekday && key.weekday > 6) never(noSuchWeekday, {k});
}

// The configured year itself counts: 2028 gives 2028, and 2025 also gives 2028.
int Linter::nextLeapYear() const {
    int year = options_.year;
    while (!isLeapYear(year)) ++year;
    return year;
}

// Names the first two leap years from 2000 on whose 29 February falls on the weekday; 0 (Sunday)
// gives "e.g. 2004, 2032". The weekday must be 0 to 6, which keyShape checks, since the loop ends
// only after two hits.
std::string Linter::leapYearsWith(int weekday) {
    std::string years = "e.g. ";
    int count = 0;
    for (int year = 2000; count < 2; year += 4)
        if (weekdayOf(Date{year, 2, 29}) == weekday) {
            if (count++ > 0) years += ", ";
            years += std::to_string(year);
        }
    return years;
}

// A cron user's "last weekday of the month" read into week 5.
void Linter::fifthWeek(const KeyLine& key) {
    // Works the configured year through day by day. In March 2025 the Mondays end on 31, so comes
    // is 31; the Fridays end on 28, so comes stays 0, lastOne is 28 and the hint offers -MD0328.
    int year = options_.year, last = daysInMonth(year, key.month);
    int comes = 0, lastOne = 0;
    for (int day = 1; day <= last; ++day)
        if (weekdayOf(Date{year, key.month, day}) == key.weekday) {
            lastOne = day;
            if (day >= 29) comes = day;
        }
    std::string weekday = weekdayName(key.weekday), month = monthName(key.month);
    std::string lastDays = std::to_string(daysInMonth(2000, key.month));
    if (comes == 0)
        add(fifthWeekNone, key.index,
            {key.key, weekday, month, lastDays, std::to_string(year), twoDigits(key.month) + twoDigits(lastOne)});
    else
        add(fifthWeekComes, key.index,
            {key.key, weekday, month, lastDays, std::to_string(year), std::to_string(comes)});
}

}  // namespace nubo::check
