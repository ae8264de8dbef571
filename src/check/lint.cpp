/*
 * Checks the text of a nubo data file and tells how nubo's runs would treat it, as a list of
 * findings with line, column, code, text and hint. lint() answers too-small files itself and hands
 * the rest to a Linter, whose run() makes its passes in a fixed order: what the dates choose is
 * worked out first, since the later passes look up the chosen sections and the lines they copy.
 * The passes append to one shared list, which is sorted by position at the end. Wording comes from
 * one table of messages whose places are filled in from parts. The finished findings become a line
 * of text through formatFinding() or a JSON array through findingsJson().
 */
#include "check/lint.h"

#include <algorithm>
#include <initializer_list>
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

// Every text lint gives, each on one line so that a message can be found here
// by its words; {1}.. are filled in. The code names the kind for scripts.
struct Message {
    // Not unique to one message: lf-alone, cr-alone, runs-into-end and others share a code between
    // wordings, so a script sees one kind while a reader gets the detail.
    const char* code;
    // True for an error, false for a warning; make() copies it into the finding, and both output
    // forms take their severity from there.
    bool error;
    const char* text;
    // An empty hint means there is no advice to give: formatFinding() then leaves out the "; "
    // part, while the JSON form still writes an empty string.
    const char* hint;
};

// clang-format off
constexpr Message shortFile{"short-file", true, "the file holds {1}, fewer than 3: every run ends with nubo's invalid-file message and NUBO.BAT is not touched", ""};
constexpr Message sizeUnknown{"size-unknown", true, "the system gives the file's size as {1} bytes: nubo takes it for fewer than 3, so every run ends with its invalid-file message", "copy the text into a plain file"};
constexpr Message missing{"missing-file", true, "no such file: nubo would create it empty and end every run with its invalid-file message", ""};
constexpr Message danglingLink{"dangling-link", true, "a symbolic link to a file that does not exist: nubo cannot create it, so every run ends with run-time error 75", "remove the link, or create the file it leads to"};
constexpr Message lfOnly{"lf-only", true, "lines end in LF alone, not CR LF: nubo finds no key in this file, so every run ends with its no-data message", "convert it with \"nubocheck convert\" or open it with \"nubocheck edit\", which write CR LF"};
constexpr Message crOnly{"cr-only", true, "lines end in CR alone, not CR LF: nubo finds no key in this file, so every run ends with its no-data message", "convert it with \"nubocheck convert\" or open it with \"nubocheck edit\", which write CR LF"};
constexpr Message noLineEnd{"no-line-end", true, "the file has no line end: nubo finds no key in it, so every run ends with its no-data message", ""};
constexpr Message lfAlone{"lf-alone", true, "line ends in LF alone: nubo ends no line here, it reads on to the next CR", ""};
// The place {1} is the key quoted from the next line. Both lf-alone wordings are given the same
// parts, and the plain one has no place for the key, so fill() just does not use it.
constexpr Message lfAloneBeforeKey{"lf-alone", true, "line ends in LF alone: nubo ends no line here, it reads on to the next CR, and the key {1} on the next line is not found", ""};
constexpr Message crAloneAtEnd{"cr-alone", true, "line ends in CR alone: nubo steps over the byte behind it unseen", ""};
constexpr Message crAlone{"cr-alone", true, "line ends in CR alone: nubo steps over the byte behind it unseen ({1})", ""};
constexpr Message crAloneBeforeKey{"cr-alone", true, "line ends in CR alone: nubo steps over the byte behind it unseen ({1}), and the key {2} on the next line is not found", ""};
constexpr Message moreLineEnds{"more-line-ends", true, "{1} more lines end in LF or CR alone", ""};
constexpr Message keyOnFirstLine{"key-on-first-line", false, "key {1} on the first line is never found: nubo takes the first line as a title", "put a title line in front"};
constexpr Message pastLimit{"past-10240", false, "nubo reads only the first 10240 bytes: from here on ({1} bytes) nothing takes part", ""};
constexpr Message keyPastLimit{"key-past-10240", false, "key {1} lies past byte 10240: nubo never finds it, so its section is never chosen", ""};
constexpr Message indentedKey{"indented-key", false, "indented key {1} is no key line: nubo never finds it", ""};
constexpr Message indentedKeyInside{"indented-key", false, "indented key {1} is no key line: nubo never finds it; inside the section of {2} (line {3}) it is written to NUBO.BAT as the record {4} and the section goes on", ""};
constexpr Message indentedComment{"indented-comment", false, "indented comment is no comment: nubo writes it to NUBO.BAT as the record {1} (section of {2}, line {3})", ""};
constexpr Message smallLetters{"small-letters", false, "{1} is no key: keys are case-sensitive ({2}), so nubo never chooses this section; the line only ends the section in front of it", ""};
constexpr Message blankInside{"blank-in-key", false, "{1} is no key: a blank inside ({2}), so nubo never chooses this section; the line only ends the section in front of it", ""};
constexpr Message missingDigit{"missing-digit", false, "{1} is no key: {2} needs {3}, so nubo never chooses this section; the line only ends the section in front of it", ""};
// The "Ends" and "Copied" wordings differ by the first byte of the line: with an ASCII dash in
// front the line still ends the section before it, with a full-width dash it is copied like other
// text.
constexpr Message wideKeyEnds{"full-width-key", false, "{1} is no key: it holds full-width or look-alike characters ({2} in ASCII), so nubo never chooses this section; the line only ends the section in front of it", "type it again as {2} with the input method's full-width mode off"};
constexpr Message wideKeyCopied{"full-width-key", false, "{1} is no key: it holds full-width or look-alike characters ({2} in ASCII), so nubo never finds it; the line is copied like any other line", "type it again as {2} with the input method's full-width mode off"};
constexpr Message wideSEnds{"full-width-s", false, "{1} is no -S: it holds full-width or look-alike characters, so nubo runs no command here; the line ends the section in front of it", "type it again as -S with the input method's full-width mode off"};
constexpr Message wideSCopied{"full-width-s", false, "{1} is no -S: it holds full-width or look-alike characters, so nubo runs no command here; the line is written to NUBO.BAT as it is", "type it again as -S with the input method's full-width mode off"};
constexpr Message gluedText{"glued-text", false, "read as the key {1}: the rest {2} becomes the section's first record", "put a blank behind the key if that is meant"};
constexpr Message noSuchMonth{"no-such-month", false, "{1} never comes: there is no month {2}, so this section is never chosen", ""};
constexpr Message noSuchDay{"no-such-day", false, "{1} never comes: {2} has no day {3}, so this section is never chosen", ""};
constexpr Message leapDay{"leap-day", false, "{1} comes only in leap years (every fourth year, as {2}): in other years this section is not chosen", ""};
constexpr Message noSuchWeek{"no-such-week", false, "{1} never comes: the week of the month is 1 to 5 (days 1-7 to 29-31), so this section is never chosen", ""};
constexpr Message noSuchWeekday{"no-such-weekday", false, "{1} never comes: the weekday is 0 (Sunday) to 6 (Saturday), so this section is never chosen", ""};
constexpr Message leapWeek{"leap-week", false, "{1} comes only in leap years whose 29 February is a {2} ({3}): in other years this section is not chosen", ""};
// Part {6} appears in the hint alone, as the four digits behind -MD. That works because make()
// fills text and hint from the same parts and fill() does not mind a part that goes unused.
constexpr Message fifthWeekNone{"fifth-week", false, "{1} is the fifth {2} of {3}, on days 29-{4} only, not the last one: {3} {5} has none, so in {5} this section is not chosen", "for the last {2} of {3} {5} use its date: -MD{6}"};
constexpr Message fifthWeekComes{"fifth-week", false, "{1} is the fifth {2} of {3}, on days 29-{4} only, not the last one: in {5} it comes on {6} {3}, but in years whose {3} has four {2}s not at all", "NUBO has no key for the last {2}: use the -MD key of each year's date"};
constexpr Message repeatedKey{"repeated-key", false, "key {1} repeats that of line {2}: nubo always takes the first, so this section is never chosen", ""};
constexpr Message neverChosen{"never-chosen", false, "key {1} is never chosen in the whole 400-year cycle of the calendar: on every day it comes, a more specific key wins ({2})", "move its lines to the winning section, or remove it"};
constexpr Message stackedKey{"stacked-keys", false, "key {1} is directly followed by the key line {2}: its section is empty (a key does not share the lines of the next one), so {3}, NUBO.BAT gets only an empty line", "give {1} its own copy of the lines below {2}"};
constexpr Message runsIntoEnd{"runs-into-end", true, "{1} runs into the end of the data: nubo writes {2}, then stops with run-time error 5", "end the section with an end mark (Ctrl-Z) line"};
// Same code as the message above it, but for data that goes on behind the limit; sectionEnds()
// chooses between the two.
constexpr Message runsIntoCut{"runs-into-end", true, "{1} runs into the end of the data (cut at byte 10240): nubo writes {2}, then stops with run-time error 5", "end the section with an end mark (Ctrl-Z) line"};
constexpr Message commandTooLong{"command-too-long", true, "command of {1} bytes, over 124: {2}, nubo stops here with run-time error 5 and does not run it", ""};
constexpr Message smallS{"small-s", false, "'-s' ends {1} here: only a capital -S runs a command, so this line and those behind it are not copied", ""};
constexpr Message utf8Bom{"utf8-bom", false, "the file begins with a UTF-8 byte order mark: it was saved as UTF-8, not as Shift-JIS", "save it as Shift-JIS (CP932), e.g. with \"nubocheck convert\""};
constexpr Message utf8Text{"utf8-text", false, "UTF-8 text {1}, not Shift-JIS: nubo copies the bytes as they are, and DOS and Windows show them as other characters", "save the file as Shift-JIS (CP932), e.g. with \"nubocheck convert\""};
constexpr Message badShiftJis{"invalid-shift-jis", false, "{1} is no Shift-JIS (CP932) character: DOS and Windows show it as another character or not at all", "type the character again, or save the file as Shift-JIS (CP932)"};
constexpr Message moreText{"more-not-shift-jis", false, "{1} more lines hold text that is not Shift-JIS", ""};
constexpr Message backslashTrail{"backslash-byte", false, "the command holds {1}, whose second byte is 5Ch: run by nubo on Linux, the shell reads that byte as a backslash, so the command gets other bytes", "put the text in single quotes, inside which the shell keeps a backslash"};
// clang-format on

// How many lines of one kind are reported one by one before the rest is counted.
constexpr int reportedLines = 10;

// Copies the text and puts part n where {n} stands, n being one digit from 1 to 9: ":{1}:{2}" with
// "4" and "1" gives ":4:1". Inserted parts are not scanned again, so a brace in a user's key stays
// as it is. The tests run left to right and stop at the closing zero, so nothing behind the text
// is read.
std::string fill(const char* text, std::initializer_list<std::string> parts) {
    std::string out;
    for (const char* c = text; *c != 0; ++c) {
        if (c[0] == '{' && c[1] >= '1' && c[1] <= '9' && c[2] == '}') {
            std::size_t n = static_cast<std::size_t>(c[1] - '1');
            // A place with no part to fill it vanishes from the output instead of reading behind
            // the list.
            if (n < parts.size()) out.append(parts.begin()[n]);
            // Steps over the digit and the closing brace; the loop's own step takes the opening
            // one.
            c += 2;
        } else {
            out.push_back(*c);
        }
    }
    return out;
}

// Text and hint are filled from one list, so the numbering of the places has to agree between the
// two.
Finding make(const Message& m, int line, int column, std::initializer_list<std::string> parts) {
    return Finding{line, column, m.error, fill(m.text, parts), m.code, fill(m.hint, parts)};
}

// Indexed by the week itself, 1 to 5; the empty entry at 0 saves a subtraction. A larger week
// would read behind the array, so daysText() uses it for chosen keys, whose week comes from a real
// day.
constexpr const char* ordinals[] = {"", "first", "second", "third", "fourth", "fifth"};

// A day without its year: month, day and weekday together, since the lookups are listed for
// combinations that come in some year and not for one calendar.
struct Day {
    int month, day, weekday;
};

// One takes the singular and every other count, 0 included, the plural: "1 record", "0 records".
std::string plural(std::size_t n, const char* one, const char* many) {
    std::string out = std::to_string(n);
    out.push_back(' ');
    out.append(n == 1 ? one : many);
    return out;
}

// Good for 0 to 99: 7 gives "07", 12 gives "12". Larger numbers would give a first character that
// is no digit.
std::string twoDigits(int n) { return std::string{static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)}; }

// The first byte of a two-byte CP932 character. The gap from A0h to DFh holds the one-byte
// half-width katakana, which must not swallow the byte behind them.
bool isLead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
// A trail byte may be an ASCII value such as a letter or the backslash 5Ch, so code that walks
// through text has to step over it together with its lead byte.
bool isTrail(unsigned char b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

// The ASCII that a full-width or look-alike Shift-JIS character stands for, or 0.
char asciiLookAlike(unsigned char lead, unsigned char trail) {
    if (lead == 0x81 && (trail == 0x7C || trail == 0x5B || trail == 0x5C || trail == 0x5D)) return '-';  // －ー―‐
    // Subtracting the first trail byte of the run gives the place in the ASCII run: 82h 54h is 54h
    // - 4Fh = 5, so '5'. The capitals below work the same way, 82h 63h giving 'D'. Full-width
    // small letters are not mapped and give 0.
    if (lead == 0x82 && trail >= 0x4F && trail <= 0x58) return static_cast<char>('0' + trail - 0x4F);    // ０..９
    if (lead == 0x82 && trail >= 0x60 && trail <= 0x79) return static_cast<char>('A' + trail - 0x60);    // Ａ..Ｚ
    if (lead == 0x83 && trail == 0x9F) return 'A';                                                       // Greek Α
    if (lead == 0x83 && trail == 0xA3) return 'E';                                                       // Greek Ε
    if (lead == 0x83 && trail == 0xAA) return 'M';                                                       // Greek Μ
    if (lead == 0x84 && trail == 0x40) return 'A';                                                       // Cyrillic А
    if (lead == 0x84 && trail == 0x45) return 'E';                                                       // Cyrillic Е
    if (lead == 0x84 && trail == 0x4D) return 'M';                                                       // Cyrillic М
    return 0;
}

// One check of one file. The maps and the set hold pointers to the key lines inside file_, so
// file_ must not change while they are in use.
class Linter {
public:
    // The view is copied into a string of its own for file_, so the passes do not lean on the
    // caller's buffer.
    Linter(std::string_view bytes, const LintOptions& options) : file_(std::string(bytes)), options_(options) {}

    std::vector<Finding> run() {
        lineEnds();
        firstLine();
        cutOff();
        characters();
        for (const KeyLine& key : file_.keys()) keyShape(key);
        chooseDays();
        repeatsAndLosers();
        sectionEnds();
        stackedKeys();
        for (const Line& line : file_.lines())
            if (line.number > 1) lineShape(line);
        // Findings come pass by pass, so they are put in file order here. The sort is stable: two
        // findings at the same line and column stay in the order of the passes.
        std::stable_sort(found_.begin(), found_.end(), [](const Finding& a, const Finding& b) {
            return a.line != b.line ? a.line < b.line : a.column < b.column;
        });
        return found_;
    }

private:
    DataFile file_;
    LintOptions options_;
    // In the order of the passes until run() sorts it.
    std::vector<Finding> found_;
    // The days on which each lookup result (a section's start) is chosen.
    std::map<std::int32_t, std::vector<Day>> chosen_;
    // Lines (by 0-based start) that a choosable section copies, and by which key.
    std::map<std::size_t, const KeyLine*> copiedBy_;
    // Keys whose date never comes (reported by keyShape).
    std::set<const KeyLine*> neverComes_;

    // Takes a 0-based byte index into the file and lets file_ turn it into line and column.
    void add(const Message& m, std::size_t index, std::initializer_list<std::string> parts) {
        found_.push_back(make(m, file_.lineAt(index).number, file_.columnAt(index), parts));
    }
    // For findings about the file as a whole or about its last line, where no single byte is the
    // place to point at.
    void addAt(const Message& m, int line, int column, std::initializer_list<std::string> parts) {
        found_.push_back(make(m, line, column, parts));
    }

    // The bytes go through showBytes() with the caller's choice of output, so a key or character
    // from the file is shown in a form that suits the terminal or script.
    std::string quoted(std::string_view bytes) const {
        std::string out = "'";
        out += showBytes(bytes, options_.utf8);
        out += "'";
        return out;
    }

    // The size given in the options wins over the number of bytes held, since the file may be
    // longer than the part that was read. Comparisons with the limit go through this.
    std::uint64_t fileSize() const { return options_.fileSize.value_or(file_.bytes().size()); }

    // --- Line ends ------------------------------------------------------------

    void lineEnds() {
        // The three counts separate the cases: no CR LF but other ends gives one finding for the
        // whole file, no end at all gives another, and a mixed file has its odd lines reported one
        // by one.
        int crlf = 0, lf = 0, cr = 0;
        for (const Line& line : file_.lines()) {
            if (line.ending == LineEnd::crlf) ++crlf;
            if (line.ending == LineEnd::lf) ++lf;
            if (line.ending == LineEnd::cr) ++cr;
        }
        // Without a single CR LF no key is found at all, so a finding for each line would add
        // nothing. The commoner end names the message, and LF wins a tie.
        if (crlf == 0 && (lf > 0 || cr > 0)) {
            // With no CR LF counted the first line already matches, so the search cannot come back
            // empty and its result may be dereferenced.
            const Line& first = *std::find_if(file_.lines().begin(), file_.lines().end(),
                                              [](const Line& l) { return l.ending != LineEnd::crlf; });
            add(lf >= cr ? lfOnly : crOnly, first.end, {});
            return;
        }
        if (crlf == 0) {
            addAt(noLineEnd, 1, 1, {});
            return;
        }
        // From here on the file has at least one CR LF, so the LF and CR lines are exceptions.
        // With 13 of them, ten are reported and one last finding says "3 more lines".
        int reported = 0, more = 0;
        const auto& lines = file_.lines();
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const Line& line = lines[i];
            // Passes over good lines and also a last line that has no end.
            if (line.ending != LineEnd::lf && line.ending != LineEnd::cr) continue;
            if (reported == reportedLines) {
                ++more;
                continue;
            }
            ++reported;
            SectionKind kind;
            // On the last line there is no next one; the empty view then yields no key.
            std::string_view next = i + 1 < lines.size() ? lines[i + 1].text : std::string_view();
            // A key at the start of the line behind a bad line end is lost to nubo, which is worse
            // than the bad end itself, so it is named in the message.
            std::size_t keyed = keyLength(next, kind);
            std::string key = keyed != 0 ? quoted(next.substr(0, keyed)) : "";
            if (line.ending == LineEnd::lf)
                add(keyed != 0 ? lfAloneBeforeKey : lfAlone, line.end, {key});
            else if (next.empty())
                add(crAloneAtEnd, line.end, {});
            else
                add(keyed != 0 ? crAloneBeforeKey : crAlone, line.end, {quoted(next.substr(0, 1)), key});
        }
        // The count of the rest is put on the last line, so that it sorts behind the ones reported
        // singly.
        if (more > 0) addAt(moreLineEnds, lines.back().number, 1, {std::to_string(more)});
    }

    // --- The first line and the 10240-byte limit -----------------------------------

    void firstLine() {
        SectionKind kind;
        // front() needs at least one line; lint() lets no text of fewer than 3 bytes come here.
        std::size_t length = keyLength(file_.lines().front().text, kind);
        if (length != 0) addAt(keyOnFirstLine, 1, 1, {quoted(file_.lines().front().text.substr(0, length))});
    }

    // Compares the whole file's size, not just the bytes held, with the part that nubo reads. At
    // the limit exactly nothing is cut off and nothing is reported.
    void cutOff() {
        if (fileSize() <= static_cast<std::uint64_t>(selectionSize)) return;
        // When the bytes held reach past the limit, the finding points at index selectionSize, the
        // first byte not read. When they do not, there is no such byte to point at and the last
        // line stands in. A size of 10300 gives 10300 - 10240 = 60 bytes in either case.
        if (file_.bytes().size() > static_cast<std::size_t>(selectionSize))
            add(pastLimit, selectionSize, {std::to_string(fileSize() - selectionSize)});
        else
            addAt(pastLimit, file_.lines().back().number, 1, {std::to_string(fileSize() - selectionSize)});
        // Besides the cut itself, every key that it puts out of reach gets a finding on its own
        // line.
        for (const KeyLine& key : file_.keys())
            if (!key.findable) add(keyPastLimit, key.index, {quoted(key.key)});
    }

    // --- Text that is not Shift-JIS -----------------------------------------------

    void characters() {
        // Reports at most one spot on a line, its first bad one, and after reportedLines such
        // lines just counts the rest.
        std::string_view all(file_.bytes());
        std::size_t from = 0;
        if (all.starts_with("\xEF\xBB\xBF")) {
            addAt(utf8Bom, 1, 1, {});
            from = 3;
        }
        int reported = 0, more = 0;
        for (const Line& line : file_.lines()) {
            // Only the first line can begin in front of from; for the others this is their own
            // start. A line that is empty once the mark is taken off is passed over next.
            std::size_t start = std::max(line.start, from);
            if (start >= line.end) continue;
            std::string_view text = all.substr(start, line.end - start);
            std::size_t at = 0;
            bool utf8 = false;
            if (!badCharacter(text, at, utf8)) continue;
            if (reported == reportedLines) {
                ++more;
                continue;
            }
            ++reported;
            if (utf8) {
                // The characters up to the next ASCII byte.
                std::size_t end = at;
                // Goes on character by character. utf8Length() cannot give 0 here, which would
                // loop for ever, because badCharacter() sets utf8 only after the whole line has
                // proved to be well-formed.
                while (end < text.size() && static_cast<unsigned char>(text[end]) >= 0x80)
                    end += utf8Length(text.substr(end));
                std::string_view word = text.substr(at, end - at);
                std::string shown = "'";
                // On UTF-8 output the word is already in the right encoding and goes out as it is;
                // otherwise its bytes are shown.
                shown += options_.utf8 ? std::string(word) : showBytes(word, false);
                shown += "'";
                add(utf8Text, start + at, {shown});
            } else {
                // Shows two bytes when the bad one is a lead byte with something behind it on the
                // line, since the pair as a whole is then what is wrong; a stray byte or a lead at
                // the line's end is shown alone.
                std::size_t length = isLead(static_cast<unsigned char>(text[at])) && at + 1 < text.size() ? 2 : 1;
                add(badShiftJis, start + at, {quoted(text.substr(at, length))});
            }
        }
        if (more > 0) addAt(moreText, file_.lines().back().number, 1, {std::to_string(more)});
    }

    // The first byte of the line that is not Shift-JIS; utf8 when the line's
    // other bytes are UTF-8 text instead.
    static bool badCharacter(std::string_view text, std::size_t& at, bool& utf8) {
        // Works in two rounds. The first asks whether the whole line is UTF-8 with at least one
        // character beyond ASCII; if so, that character is the answer. Otherwise the second looks
        // for the first byte that does not fit Shift-JIS. The bytes E3h 81h 82h are one UTF-8
        // character and end in the first round; 82h A0h is not UTF-8 but a good pair, and nothing
        // is reported.
        bool anyHigh = false, allUtf8 = true;
        std::size_t firstHigh = 0;
        for (std::size_t i = 0; i < text.size();) {
            std::size_t n = utf8Length(text.substr(i));
            // 0 means that no well-formed character begins here, so one such place rules out UTF-8
            // for the whole line.
            if (n == 0) {
                allUtf8 = false;
                break;
            }
            if (n > 1 && !anyHigh) {
                anyHigh = true;
                firstHigh = i;
            }
            i += n;
        }
        // Shift-JIS Japanese is almost never well-formed UTF-8.
        if (anyHigh && allUtf8) {
            at = firstHigh;
            utf8 = true;
            return true;
        }
        for (std::size_t i = 0; i < text.size(); ++i) {
            unsigned char b = static_cast<unsigned char>(text[i]);
            // One-byte characters: ASCII and the half-width katakana A1h to DFh.
            if (b < 0x80 || (b >= 0xA1 && b <= 0xDF)) continue;
            bool pair = isLead(b) && i + 1 < text.size() && isTrail(static_cast<unsigned char>(text[i + 1]));
            // Being in the right ranges is not enough: a pair that showBytes() can only write as
            // \x codes has no character assigned and counts as bad.
            if (pair && !showBytes(text.substr(i, 2), true).starts_with("\\x")) {
                // Together with the loop's own step this passes the trail byte, which must not be
                // judged as a character of its own.
                ++i;
                continue;
            }
            at = i;
            utf8 = false;
            return true;
        }
        return false;
    }

    // --- Lines that look like keys but are not -----------------------------------

    void lineShape(const Line& line) {
        // The tests run from the most certain to the vaguest, and a line gets at most one finding
        // from the indented, look-alike and near-miss tests. The backslash test comes in addition,
        // as it looks at a command's content and not at the line's shape.
        std::string_view text = line.text;
        Bytes raw(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
        Bytes stripped = stripLeadingBlanks(raw);
        // The same bytes as text without the leading blanks, seen as characters again. Nothing is
        // copied, so rest is valid as long as line.text.
        std::string_view rest(reinterpret_cast<const char*>(stripped.data()), stripped.size());
        SectionKind kind;
        // Uses rest and not text, so an indented command is checked too.
        if (rest.starts_with("-S")) backslashBytes(line, rest);
        // True when blanks were taken off and something is left: the line is indented and not just
        // blank.
        if (stripped.size() < raw.size() && !rest.empty()) {
            std::size_t length = keyLength(rest, kind);
            if (length != 0) {
                // Says whether a section that can be chosen copies this very line. If so the
                // message can name the record and its section; if not, it just says that the key
                // is not found.
                auto copied = copiedBy_.find(line.start);
                if (copied != copiedBy_.end())
                    add(indentedKeyInside, line.start,
                        {quoted(rest.substr(0, length)), copied->second->key, std::to_string(copied->second->line),
                         quoted(rest)});
                else
                    add(indentedKey, line.start, {quoted(rest.substr(0, length))});
                return;
            }
            // An indented comment matters only where it gets copied, so outside such sections it
            // is passed over.
            if (rest[0] == '\'' && copiedBy_.count(line.start)) {
                // The entry exists, as the condition above has tested it, so the brackets add
                // nothing to the map.
                const KeyLine* by = copiedBy_[line.start];
                add(indentedComment, line.start, {quoted(rest), by->key, std::to_string(by->line)});
                return;
            }
        }
        if (lookAlike(line)) return;
        // What is left must begin with an ASCII dash in the first column and not be a real key;
        // nearMiss() relies on both.
        if (text.empty() || text[0] != '-' || keyLength(text, kind) != 0) return;
        if (text.size() >= 2 && text[1] == 'S') return;  // a command line
        nearMiss(line);
    }

    // A key or "-S" typed in an input method's full-width mode.
    bool lookAlike(const Line& line) {
        // Builds in ascii what the line's start was meant to be and keeps in used how many of its
        // bytes went into that. The bytes 81h 7Ch 82h 6Ch 82h 63h and then "0101" give "-MD0101":
        // 7 characters out of 10 bytes. Returns true when a finding was made, so that lineShape()
        // stops there.
        std::string_view text = line.text;
        std::string ascii;
        std::size_t used = 0;
        bool wide = false;
        // 7 characters are enough for the longest key, -MD or -MW with four digits.
        while (used < text.size() && ascii.size() < 7) {
            unsigned char b = static_cast<unsigned char>(text[used]);
            if (isLead(b) && used + 1 < text.size()) {
                char c = asciiLookAlike(b, static_cast<unsigned char>(text[used + 1]));
                // A two-byte character that looks like none of the key characters ends the part
                // worth comparing.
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
        // Needs at least one two-byte character, or the line is a case for nearMiss(). A line that
        // already is a real -S or a real key is left alone, even if full-width text follows it.
        if (!wide || ascii.empty() || ascii[0] != '-' || text.starts_with("-S") || keyLength(text, kind) != 0)
            return false;
        bool ends = text[0] == '-';  // an ASCII dash: the line ends the section
        std::size_t length = keyLength(ascii, kind);
        if (ascii.starts_with("-S")) {
            // Turns two characters back into bytes of the original line, 2 to 4 of them, so that
            // the message shows what was typed and not its ASCII reading.
            std::size_t shown = 0;
            for (std::size_t n = 0; n < 2 && shown < used; ++n)
                shown += isLead(static_cast<unsigned char>(text[shown])) ? 2 : 1;
            add(ends ? wideSEnds : wideSCopied, line.start, {quoted(text.substr(0, shown))});
            return true;
        }
        // Wide characters but no key in them: false lets lineShape() go on to nearMiss().
        if (length == 0) return false;
        std::size_t shown = 0;
        // Counts the key's characters back into bytes of the line. For 81h 7Ch and then "D1" the
        // key is -D1, and its three characters take 2 + 1 + 1 = 4 bytes.
        for (std::size_t n = 0; n < length; ++n) shown += isLead(static_cast<unsigned char>(text[shown])) ? 2 : 1;
        add(ends ? wideKeyEnds : wideKeyCopied, line.start, {quoted(text.substr(0, shown)), ascii.substr(0, length)});
        return true;
    }

    // Shift-JIS characters whose trail byte is a backslash, outside single quotes.
    void backslashBytes(const Line& line, std::string_view command) {
        // Walks the command by characters, starting behind the -S, and collects the risky ones
        // outside single quotes into one finding that points at the first. The command is the line
        // without its leading blanks.
        std::string named;
        bool quotedText = false;
        std::size_t first = 0;
        for (std::size_t i = 2; i < command.size(); ++i) {
            unsigned char b = static_cast<unsigned char>(command[i]);
            // Testing the byte before the pair check is sound because trail bytes, which start at
            // 40h, are stepped over and a lead byte is never 27h.
            if (b == '\'') quotedText = !quotedText;
            if (!isLead(b) || i + 1 >= command.size()) continue;
            if (command[i + 1] == '\\' && !quotedText) {
                if (named.empty()) first = i;
                named += named.empty() ? "" : ", ";
                named += quoted(command.substr(i, 2));
            }
            // Steps over the second byte of every pair, reported or not; otherwise a trail byte
            // could be read as the lead of the next character.
            ++i;
        }
        if (named.empty()) return;
        // The difference of the two sizes is the number of blanks taken off. With two blanks in
        // front of "-S echo " and the character right behind it, the index is line.start + 2 + 8.
        add(backslashTrail, line.start + (line.text.size() - command.size()) + first, {named});
    }

    // Tries three slips in turn, and the first that fits is reported. It expects a line that
    // begins with a dash and is neither a key nor a command, as lineShape() has made sure.
    void nearMiss(const Line& line) {
        std::string_view text = line.text;
        // A short piece from the front is enough for a key with some blanks in it, and keeps the
        // copies below small.
        std::string head(text.substr(0, std::min<std::size_t>(text.size(), 16)));
        SectionKind kind;
        // Small letters.
        std::string upper = head;
        // Raises just the two places behind the dash where a key has its letters: "-md0101"
        // becomes "-MD0101". What follows is left alone.
        for (std::size_t i = 1; i < upper.size() && i < 3; ++i)
            if (upper[i] >= 'a' && upper[i] <= 'z') upper[i] = static_cast<char>(upper[i] - 'a' + 'A');
        // "-s" is kept out because it would become the command mark and not a key; sectionEnds()
        // reports it where it ends a chosen section.
        if (upper != head && upper.substr(0, 2) != "-S") {
            std::size_t length = keyLength(upper, kind);
            if (length != 0) {
                add(smallLetters, line.start, {quoted(head.substr(0, length)), upper.substr(0, length)});
                return;
            }
        }
        // A blank inside.
        std::string joined;
        // Counts the bytes of head read so far, blanks included, while joined gets the rest. "-MD
        // 0101" gives "-MD0101" with used at 8, so the message can quote the line as typed.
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
            // The last part makes sure that the blank lies within the key: if the first length
            // bytes were the same with and without blanks, nothing inside had been taken out.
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
        // Real keys have been sorted out before, so a line that begins with one of these names has
        // too few digits behind it. "-MD010" is quoted with the three digits it has, and the
        // message names the four it needs.
        for (const Head& h : heads) {
            std::string_view name(h.text);
            if (!text.starts_with(name)) continue;
            std::size_t n = name.size();
            while (n < text.size() && text[n] >= '0' && text[n] <= '9') ++n;
            add(missingDigit, line.start, {quoted(text.substr(0, n)), std::string(name), h.what});
            return;
        }
    }

    // --- Keys whose dates never come, or not every year ----------------------------

    void keyShape(const KeyLine& key) {
        // Marks the key as well as reporting it, so that repeatsAndLosers() does not also call it
        // never chosen. Findings made with plain add() are for keys that do come in some years.
        auto never = [&](const Message& m, std::initializer_list<std::string> parts) {
            neverComes_.insert(&key);
            add(m, key.index, parts);
        };
        const std::string& k = key.key;
        std::string_view behind = file_.lineAt(key.index).text.substr(k.size());
        // A blank, a tab, the end mark 1Ah or the end of the line may follow a key; other text
        // directly behind it becomes the first record. The finding points at that text and not at
        // the key.
        if (!behind.empty() && behind[0] != ' ' && behind[0] != '\t' && behind[0] != '\x1a')
            add(gluedText, key.index + k.size(), {k, quoted(behind)});
        bool monthKnown = key.month >= 1 && key.month <= 12;
        // The month is tested first because the later messages need its name. Days are measured
        // against 2000, a leap year, so -MD0230 never comes while -MD0229 passes on to the
        // leap-day warning.
        if (key.kind == SectionKind::monthDay) {
            if (!monthKnown)
                never(noSuchMonth, {k, twoDigits(key.month)});
            else if (key.day < 1 || key.day > daysInMonth(2000, key.month))
                never(noSuchDay, {k, monthName(key.month), twoDigits(key.day)});
            else if (key.month == 2 && key.day == 29)
                add(leapDay, key.index, {k, std::to_string(nextLeapYear())});
        }
        // Month, week and weekday are ruled out in this order, so the fifth-week cases below deal
        // with valid values only. February has a fifth week just on the 29th, (29 - 1) / 7 + 1 =
        // 5, and so gets the leap-year message instead of fifthWeek().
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

    // The year of the options itself if it is a leap year, else the next one: 2026 gives 2028.
    int nextLeapYear() const {
        int year = options_.year;
        while (!isLeapYear(year)) ++year;
        return year;
    }

    // The first two leap years from 2000 on whose 29 February falls on the weekday: for Tuesday
    // "e.g. 2000, 2028". That day moves on by five weekdays every four years, so all seven come
    // within 28 years and the second year is found by 2052, before the step of 4 would meet 2100.
    // The weekday must be 0 to 6 or the loop finds nothing; keyShape() has tested that.
    static std::string leapYearsWith(int weekday) {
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
    void fifthWeek(const KeyLine& key) {
        // Goes through the month in the year of the options and keeps the weekday's last date and,
        // if there is one, its date from the 29th on. In January 2026 the last Sunday is the 25th,
        // so a fifth Sunday does not come and the hint offers -MD0125; the fifth Thursday comes on
        // the 29th.
        int year = options_.year, last = daysInMonth(year, key.month);
        int comes = 0, lastOne = 0;
        for (int day = 1; day <= last; ++day)
            if (weekdayOf(Date{year, key.month, day}) == key.weekday) {
                lastOne = day;
                if (day >= 29) comes = day;
            }
        std::string weekday = weekdayName(key.weekday), month = monthName(key.month);
        // The year 2000 will do for the length, because keyShape() keeps February away from here
        // and the other months do not change.
        std::string lastDays = std::to_string(daysInMonth(2000, key.month));
        if (comes == 0)
            add(fifthWeekNone, key.index,
                {key.key, weekday, month, lastDays, std::to_string(year), twoDigits(key.month) + twoDigits(lastOne)});
        else
            add(fifthWeekComes, key.index,
                {key.key, weekday, month, lastDays, std::to_string(year), std::to_string(comes)});
    }

    // --- Which sections are chosen, and how their copy ends ---------------------------

    static std::string daysText(const KeyLine& key, const std::vector<Day>& days) {
        // Words the time at which a key's section is chosen, to be put into other messages. Only
        // the weekday and fallback keys look at the list of days; the others say it from the key
        // itself.
        switch (key.kind) {
            case SectionKind::alternate: return "while GRPH is held";
            case SectionKind::monthDay: return fill("on {1} {2}", {std::to_string(key.day), monthName(key.month)});
            case SectionKind::monthWeek:
                return std::string("on the ") + ordinals[key.week] + " " + weekdayName(key.weekday) + " of " +
                       monthName(key.month);
            case SectionKind::weekday:
                // A weekday meets 366 different dates over the cycle, 29 February included. Fewer
                // in the list means that a more specific key took some of them.
                return std::string("on ") + weekdayName(key.weekday) + "s" +
                       (days.size() < 366 ? " that no more specific key takes" : "");
            case SectionKind::fallback: {
                // Up to three days are written out, such as "on Monday 5 January"; a longer list
                // is put in general words.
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
    void chooseDays() {
        const SelectionBuffer& buffer = file_.buffer();
        // A day whose month-day and month-week keys are both absent is decided
        // by its weekday alone: the core's lookup is asked once per weekday for
        // those days, and for every other day on its own.
        std::vector<std::string_view> present;
        // Keys behind the limit are left out, as the lookup does not see them either.
        for (const KeyLine& key : file_.keys())
            if (key.findable) present.push_back(key.key);
        // The binary search in isPresent needs the list sorted.
        std::sort(present.begin(), present.end());
        auto isPresent = [&](SectionKind kind, const platform::Today& today) {
            // Builds the very text that the core would search for on that day, so the key's
            // spelling is not repeated here. search has to stay alive while text looks into it.
            SearchText search = searchTextFor(kind, makeDateParts(today));
            Bytes text = search.view().subspan(2);  // without the CR LF
            return std::binary_search(present.begin(), present.end(),
                                      std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
        };
        // Each month-day key depends on the day alone, each month-week key on
        // the week and the weekday: asked once each, not for every day.
        bool monthWeekPresent[13][6][7] = {};
        // The day week * 7 - 6 is the first of its week, 1, 8, 15, 22 or 29, and stands for the
        // whole week.
        for (int month = 1; month <= 12; ++month)
            for (int week = 1; week <= 5; ++week)
                for (int weekday = 0; weekday < 7; ++weekday)
                    monthWeekPresent[month][week][weekday] =
                        isPresent(SectionKind::monthWeek, platform::Today{2000, static_cast<std::uint8_t>(month),
                                                                          static_cast<std::uint8_t>(week * 7 - 6),
                                                                          static_cast<std::uint8_t>(weekday)});
        std::int32_t byWeekday[7];
        // The pointers lead into chosen_, to which entries are still being added; they hold
        // because a std::map does not move its elements when it grows.
        std::vector<Day>* daysByWeekday[7] = {};  // the winner's days of byWeekday
        bool asked[7] = {false, false, false, false, false, false, false};
        for (int month = 1; month <= 12; ++month)
            for (int day = 1; day <= daysInMonth(2000, month); ++day) {
                bool monthDayPresent = isPresent(
                    SectionKind::monthDay,
                    platform::Today{2000, static_cast<std::uint8_t>(month), static_cast<std::uint8_t>(day), 0});
                for (int weekday = 0; weekday < 7; ++weekday) {
                    platform::Today today{2000, static_cast<std::uint8_t>(month), static_cast<std::uint8_t>(day),
                                          static_cast<std::uint8_t>(weekday)};
                    // Days 1 to 7 give week 1 and 29 to 31 week 5. If either date key is present,
                    // this day may have a winner of its own and the weekday's shared answer cannot
                    // be used.
                    bool ownKeys = monthDayPresent || monthWeekPresent[month][(day - 1) / 7 + 1][weekday];
                    if (ownKeys) {
                        std::int32_t start = lookUp(buffer, today, false);
                        // A start of 0 means that the lookup found no section; the day is then not
                        // noted anywhere.
                        if (start != 0) chosen_[start].push_back(Day{month, day, weekday});
                        continue;
                    }
                    // The first day without date keys asks for its weekday, and the later ones
                    // reuse the answer.
                    if (!asked[weekday]) {
                        byWeekday[weekday] = lookUp(buffer, today, false);
                        if (byWeekday[weekday] != 0) daysByWeekday[weekday] = &chosen_[byWeekday[weekday]];
                        asked[weekday] = true;
                    }
                    if (daysByWeekday[weekday] != nullptr) daysByWeekday[weekday]->push_back(Day{month, day, weekday});
                }
            }
        std::int32_t alternate = lookUp(buffer, platform::Today{2000, 1, 1, 6}, true);
        // The brackets alone make the entry, with no days in it. That is enough for the later
        // passes to treat the section as one that can be chosen.
        if (alternate != 0) chosen_[alternate];
    }

    // Whether the key's own date is this day (the alternate key: never).
    static bool comesOn(const KeyLine& key, const Day& d) {
        // The same week rule as in chooseDays(); the two have to agree, or the winners named would
        // not be those of the key's own days.
        int week = (d.day - 1) / 7 + 1;
        switch (key.kind) {
            case SectionKind::monthDay: return key.month == d.month && key.day == d.day;
            case SectionKind::monthWeek: return key.month == d.month && key.week == week && key.weekday == d.weekday;
            case SectionKind::weekday: return key.weekday == d.weekday;
            case SectionKind::fallback: return true;
            case SectionKind::alternate: return false;
        }
        return false;
    }

    // The keys that win the days on which this one comes.
    std::string winnersOver(const KeyLine& loser) const {
        // A chosen section counts as a winner if the loser comes on at least one of its days;
        // leaving the inner loop there enters each winner once.
        std::vector<const KeyLine*> winners;
        for (const auto& [start, days] : chosen_) {
            const KeyLine* winner = file_.keyBehind(start);
            if (winner == nullptr) continue;
            for (const Day& d : days)
                if (comesOn(loser, d)) {
                    winners.push_back(winner);
                    break;
                }
        }
        std::sort(winners.begin(), winners.end(), [](const KeyLine* a, const KeyLine* b) { return a->line < b->line; });
        std::string text = "the key";
        text += winners.size() == 1 ? " " : "s ";
        // Names the first three in the order of the file and counts the others: five winners give
        // three keys and "and 2 more".
        for (std::size_t i = 0; i < winners.size() && i < 3; ++i) {
            text += i == 0 ? "" : ", ";
            text += fill("{1} of line {2}", {winners[i]->key, std::to_string(winners[i]->line)});
        }
        if (winners.size() > 3) text += fill(" and {1} more", {std::to_string(winners.size() - 3)});
        return text;
    }

    void repeatsAndLosers() {
        std::map<std::string, const KeyLine*> firstOf;
        for (const KeyLine& key : file_.keys()) {
            if (!key.findable) continue;
            auto it = firstOf.find(key.key);
            if (it != firstOf.end()) {
                add(repeatedKey, key.index, {key.key, std::to_string(it->second->line)});
                // A repeat is done with here; calling it never chosen as well would report the
                // same thing twice.
                continue;
            }
            firstOf[key.key] = &key;
            // Left over is a key whose date does come but whose section no lookup gave, so other
            // keys must win all its days.
            if (chosen_.count(key.start) == 0 && !neverComes_.count(&key))
                add(neverChosen, key.index, {key.key, winnersOver(key)});
        }
    }

    // Follows the copy of each chosen section to its end, reports ends that go wrong, and notes on
    // the way which lines get copied.
    void sectionEnds() {
        const SelectionBuffer& buffer = file_.buffer();
        for (const auto& [start, days] : chosen_) {
            const KeyLine* key = file_.keyBehind(start);
            if (key == nullptr) continue;
            Walk walk = walkSection(buffer, start);
            std::string when = daysText(*key, days);
            std::size_t records = 0;
            for (const WalkItem& item : walk.items) {
                if (item.kind == ItemKind::record) ++records;
                // Keeps items that begin at the start of a line within the file's bytes, because
                // lineShape() looks lines up by their start.
                if (item.index >= file_.bytes().size() || file_.lineAt(item.index).start != item.index) continue;
                // emplace() leaves an entry that is already there, so a line copied by two
                // sections stays with the one that starts first in the file.
                copiedBy_.emplace(item.index, key);
            }
            std::string section = "the section of " + key->key + " (chosen " + when + ")";
            switch (walk.end) {
                case WalkEnd::lineWithoutEnd:
                case WalkEnd::commentWithoutEnd: {
                    // The data ended because of the limit, not because the file did: the walk
                    // stopped inside the bytes held and the file is longer than nubo reads.
                    bool cut = walk.endIndex < file_.bytes().size() && fileSize() > selectionSize;
                    add(cut ? runsIntoCut : runsIntoEnd, key->index, {section, plural(records, "record", "records")});
                    break;
                }
                case WalkEnd::commandTooLong: {
                    std::string_view line = file_.lineAt(walk.endIndex).text;
                    Bytes raw(reinterpret_cast<const std::uint8_t*>(line.data()), line.size());
                    // Blanks come off, then the two bytes of -S, then the blanks behind it, so
                    // that the command alone is measured: "  -S  dir" gives 3.
                    std::size_t length = stripLeadingBlanks(stripLeadingBlanks(raw).subspan(2)).size();
                    add(commandTooLong, walk.endIndex, {std::to_string(length), when});
                    break;
                }
                case WalkEnd::dashLine: {
                    // A "-" at the buffer's last byte ends the section whatever
                    // the file holds behind it.
                    std::string_view line = file_.lineAt(walk.endIndex).text;
                    bool inside = walk.endIndex + 1 < static_cast<std::size_t>(selectionSize);
                    if (inside && line.size() >= 2 && line[1] == 's') add(smallS, walk.endIndex, {section});
                    break;
                }
                default: break;
            }
        }
    }

    // Keys stacked as cron users stack times: only the last one has lines.
    void stackedKeys() {
        // Looks for a key line with nothing behind the key that is directly followed by another
        // key line, as in -D1 above -D2. The first one's section is then empty.
        const auto& lines = file_.lines();
        for (const KeyLine& key : file_.keys()) {
            auto days = chosen_.find(key.start);
            // Takes only keys whose section is chosen, and only the key line to which that start
            // belongs; others have their own findings.
            if (days == chosen_.end() || file_.keyBehind(key.start) != &key) continue;
            const Line& line = file_.lineAt(key.index);
            std::string_view rest = line.text.substr(key.key.size());
            // Text behind the key would be the section's first record, so the section is not
            // empty.
            if (rest.find_first_not_of(" \t") != std::string_view::npos) continue;
            std::size_t next = static_cast<std::size_t>(line.number);  // 0-based index of the next line
            // Without CR LF at the end, the next line is not one that nubo would see as a line of
            // its own.
            if (line.ending != LineEnd::crlf || next >= lines.size()) continue;
            SectionKind kind;
            std::size_t length = keyLength(lines[next].text, kind);
            if (length == 0) continue;
            std::string other(lines[next].text.substr(0, length));
            add(stackedKey, key.index, {key.key, other, daysText(key, days->second)});
        }
    }
};

// Writes the value as it stands, so it must already be JSON: a text through jsonText(), a number,
// null or a literal with its quotes. The name is not escaped either.
void appendJsonField(std::string& out, const char* name, const std::string& value) {
    out += "\"";
    out += name;
    out += "\": ";
    out += value;
}

}  // namespace

// Files too small for nubo get a single finding, since nothing in them takes part in a run. A
// Linter therefore has at least 3 bytes to work on.
std::vector<Finding> lint(std::string_view bytes, const LintOptions& options) {
    std::uint64_t size = options.fileSize.value_or(bytes.size());
    // The system's size can be too small although text was read; this is tested first, as the
    // bytes alone would look like a good file.
    if (size < 3 && bytes.size() >= 3) return {make(sizeUnknown, 1, 1, {std::to_string(size)})};
    if (bytes.size() < 3) return {make(shortFile, 1, 1, {plural(bytes.size(), "byte", "bytes")})};
    return Linter(bytes, options).run();
}

std::vector<Finding> missingDataFile(bool link) { return {make(link ? danglingLink : missing, 0, 0, {})}; }

// Gives one line without a line end, such as "menu.txt:4:1: warning: text; hint", or "menu.txt:
// error: text" when there is neither a place nor a hint.
std::string formatFinding(const std::string& fileName, const Finding& f) {
    std::string out = fileName;
    if (f.line > 0) out += fill(":{1}:{2}", {std::to_string(f.line), std::to_string(f.column)});
    out += f.error ? ": error: " : ": warning: ";
    out += f.text;
    if (!f.hint.empty()) out += fill("; {1}", {f.hint});
    return out;
}

// Each finding becomes one object on a line of its own, with the same seven fields whatever its
// kind, so that a script need not test whether a field is there.
std::string findingsJson(const std::string& fileName, const std::vector<Finding>& findings) {
    std::string out = "[";
    for (std::size_t i = 0; i < findings.size(); ++i) {
        const Finding& f = findings[i];
        // The comma goes in front of every object but the first, so none is left over behind the
        // last.
        out += i == 0 ? "\n  {" : ",\n  {";
        appendJsonField(out, "file", jsonText(fileName));
        out += ", ";
        appendJsonField(out, "line", f.line > 0 ? std::to_string(f.line) : "null");
        out += ", ";
        appendJsonField(out, "column", f.line > 0 ? std::to_string(f.column) : "null");
        out += ", ";
        appendJsonField(out, "severity", f.error ? "\"error\"" : "\"warning\"");
        out += ", ";
        appendJsonField(out, "code", jsonText(f.code));
        out += ", ";
        appendJsonField(out, "message", jsonText(f.text));
        out += ", ";
        appendJsonField(out, "hint", jsonText(f.hint));
        out += "}";
    }
    // No findings give "[]" on one line, still a valid array; otherwise the closing bracket stands
    // on its own line.
    out += findings.empty() ? "]\n" : "\n]\n";
    return out;
}

}  // namespace nubo::check
