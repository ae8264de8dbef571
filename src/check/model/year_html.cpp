// nubocheck year --html: the year view as a printable HTML page. The previewer
// shows the same page's calendar, so both come from here.
#include <string>

#include "check/model/shown_text.h"
#include "check/model/year_view.h"

namespace nubo::check {
namespace {

// Fits text and attributes in double quotes. The single quote is left as it is, so attributes on
// this page must keep to double quotes. Going byte by byte does not harm UTF-8, whose longer
// characters hold no byte below 0x80.
std::string escaped(std::string_view text) {
    std::string out;
    for (char c : text) switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    return out;
}

// A file name as the system gave it, as valid UTF-8 that shows every byte:
// a control character as its picture (U+2400 on), a byte that is not part of
// a valid UTF-8 character (or one of the invisible C1 controls) as \xNN.
std::string visibleName(std::string_view name) {
    std::string out;
    // The loop has no step of its own: each branch moves i on, by one for a control character or a
    // bad byte, by the whole length for a valid character.
    for (std::size_t i = 0; i < name.size();) {
        auto byte = static_cast<unsigned char>(name[i]);
        if (byte < 0x20 || byte == 0x7f) {
            // A line feed (0x0A) becomes U+240A, written as the three UTF-8 bytes E2 90 8A; DEL
            // has its picture apart from the others, at U+2421.
            unsigned picture = byte == 0x7f ? 0x2421 : 0x2400 + byte;
            out += static_cast<char>(0xe0 | picture >> 12);
            out += static_cast<char>(0x80 | ((picture >> 6) & 0x3f));
            out += static_cast<char>(0x80 | (picture & 0x3f));
            ++i;
            continue;
        }
        // The lead byte tells the length. 0 stands for a byte that cannot begin a character, such
        // as a continuation byte.
        std::size_t length = byte < 0x80             ? 1
                             : (byte & 0xe0) == 0xc0 ? 2
                             : (byte & 0xf0) == 0xe0 ? 3
                             : (byte & 0xf8) == 0xf0 ? 4
                                                     : 0;
        // A character cut off by the end of the name is ruled out here, before the loop below
        // would read past it.
        bool valid = length > 0 && i + length <= name.size();
        unsigned code = length == 1 ? byte : length == 2 ? byte & 0x1f : length == 3 ? byte & 0x0f : byte & 0x07;
        for (std::size_t k = 1; valid && k < length; ++k) {
            auto next = static_cast<unsigned char>(name[i + k]);
            valid = (next & 0xc0) == 0x80;
            code = code << 6 | (next & 0x3f);
        }
        // Overlong forms, surrogates, past U+10FFFF, and C1 controls are not shown as characters.
        static const unsigned least[] = {0, 0, 0x80, 0x800, 0x10000};
        // least is indexed by the length, so C0 AF fails: it decodes to 0x2F, below the 0x80 that
        // two bytes must reach. It is then shown as \xC0\xAF.
        valid = valid && code >= least[length] && code <= 0x10ffff && (code < 0xd800 || code > 0xdfff) &&
                (code < 0x80 || code > 0x9f);
        if (!valid) {
            static const char hex[] = "0123456789ABCDEF";
            out += "\\x";
            out += hex[byte >> 4];
            out += hex[byte & 15];
            // Just one byte is given up, and the next is judged afresh: E2 followed by "A" shows
            // as \xE2A, and the letter is not lost.
            ++i;
            continue;
        }
        out.append(name.substr(i, length));
        i += length;
    }
    return out;
}

// Colours that stay apart in print and for the common colour blindnesses;
// the letter in each cell says the same without colour.
constexpr char style[] = R"(.nubo-year{font-family:system-ui,sans-serif;color:#111;max-width:60rem}
.nubo-year h1{font-size:1.6rem;margin:0 0 .5rem}
.nubo-year .months{display:grid;grid-template-columns:repeat(auto-fill,minmax(14.5rem,1fr));gap:.8rem 1.2rem}
.nubo-year table{border-collapse:collapse;break-inside:avoid;width:100%}
.nubo-year caption{font-weight:bold;text-align:left;padding:.2rem 0}
.nubo-year th{font-weight:normal;font-size:.8rem;color:#555}
.nubo-year td{text-align:right;padding:.15rem .25rem;font-variant-numeric:tabular-nums;border:1px solid #fff}
.nubo-year td b{font-weight:normal;font-size:.7rem;margin-left:.1rem;color:#333}
.nubo-year .m-M{background:#f7c6c6}.nubo-year .m-W{background:#e3cdf2}.nubo-year .m-D{background:#c7e6f2}
.nubo-year .m-E{background:#d3edc8}.nubo-year .m-A{background:#f5e6a8}.nubo-year .m-none{color:#777}
.nubo-year .fails{text-decoration:underline;outline:2px dashed #b00;outline-offset:-2px}
.nubo-year ul{list-style:none;padding:0;margin:.8rem 0}
.nubo-year li{margin:.2rem 0;padding:0 .3rem;width:fit-content}.nubo-year li b{display:inline-block;width:1.4rem;text-align:center}
.nubo-year code{font-size:.85rem;white-space:pre-wrap}
@media print{.nubo-year{max-width:none;font-size:9pt}.nubo-year *{print-color-adjust:exact;-webkit-print-color-adjust:exact}
.nubo-year .months{grid-template-columns:repeat(4,1fr)}@page{size:landscape;margin:1cm}}
)";

std::string cell(const YearDays& days, int month, int day) {
    // The table is indexed by the month and day themselves, counted from 1. A null key means that
    // no section applies.
    const KeyLine* key = days.winner[month][day];
    Mark mark = markFor(key);
    bool fails = days.failing(key);
    // Turns the capital into its small letter, M into m. The class name below keeps the capital,
    // so a failing day has the same colour as the others of its kind.
    char letter = fails ? static_cast<char>(mark.letter - 'A' + 'a') : mark.letter;
    std::string what = key == nullptr ? "no section applies" : key->key + " (line " + std::to_string(key->line) + ")";
    if (fails) what += ", ends in run-time error 5";
    std::string date = formatDate(Date{days.year, month, day});
    // The words are escaped because the key in them comes from the data file; the date and numbers
    // are made here.
    return "<td class=\"m-" + std::string(key == nullptr ? "none" : std::string(1, mark.letter)) +
           (fails ? " fails" : "") + "\" data-date=\"" + date + "\" title=\"" + date + ": " + escaped(what) + "\">" +
           std::to_string(day) + "<b>" + letter + "</b></td>";
}

std::string month(const YearDays& days, int month) {
    std::string out = "<table><caption>" + std::string(monthName(month)) + "</caption>\n<thead><tr>";
    for (int w = 0; w < 7; ++w)
        out += "<th scope=\"col\" abbr=\"" + std::string(weekdayName(w)) + "\">" +
               std::string(weekdayName(w)).substr(0, 2) + "</th>";
    out += "</tr></thead>\n<tbody>\n";
    int offset = weekdayOf(Date{days.year, month, 1});
    int last = daysInMonth(days.year, month);
    // Starts on the Sunday of the first week, which may lie before the 1st. In a month that begins
    // on a Wednesday, offset is 3 and first is -2: the cells for -2, -1 and 0 stay empty and day 1
    // falls under Wednesday.
    for (int first = 1 - offset; first <= last; first += 7) {
        out += "<tr>";
        for (int day = first; day < first + 7; ++day)
            out += day < 1 || day > last ? "<td></td>" : cell(days, month, day);
        out += "</tr>\n";
    }
    return out + "</tbody></table>\n";
}

std::string legend(const YearDays& days) {
    const DataFile& file = days.file;
    std::string out = "<ul class=\"legend\">\n";
    // Lists the keys by kind and, within a kind, in file order. used is looked up by the address
    // of the KeyLine, so the loop must take references; a copy would not be found.
    for (SectionKind kind : dateKeyOrder)
        for (const KeyLine& key : file.keys())
            if (key.kind == kind && days.used.count(&key)) {
                Mark mark = markFor(&key);
                // The whole line is added when it says more than the key. showBytes makes its
                // bytes readable first, and escaped then makes the result fit for HTML.
                std::string_view line = file.lineAt(key.index).text;
                out += "<li class=\"m-" + std::string(1, mark.letter) + (days.failing(&key) ? " fails" : "") +
                       "\"><b>" + mark.letter + "</b> " + mark.name + ": " + escaped(days.usage(key)) +
                       (line == key.key ? "" : " <code>" + escaped(showBytes(line, true)) + "</code>") + "</li>\n";
            }
    // Days without a section are counted under the null key. at() can be used since the entry has
    // just been found, and it works on a const map where [] does not.
    if (days.used.count(nullptr)) {
        int n = days.used.at(nullptr);
        out += "<li class=\"m-none\"><b>.</b> none: " + std::to_string(n) + (n == 1 ? " day" : " days") +
               ": no section applies, nubo prints its no-data message</li>\n";
    }
    // The small letters are explained just when some section fails; otherwise the page shows none.
    bool anyFailing = false;
    for (const auto& [start, failed] : days.fails) anyFailing = anyFailing || failed;
    if (anyFailing)
        out += "<li class=\"fails\"><b>a</b> a small letter: that day's run ends in run-time error 5</li>\n";
    out += "</ul>\n<p class=\"grph\">";
    // The alternate section has a line of its own because it depends on GRPH and not on the date,
    // so no single day could stand for it.
    if (const KeyLine* alt = days.alternate)
        out += "While GRPH is held: the alternate section " + alt->key + " (line " + std::to_string(alt->line) + ")" +
               (days.alternateFails ? ", ends in run-time error 5" : "");
    else
        out += "While GRPH is held: no alternate section, nubo prints its no-data message";
    return out + "</p>\n";
}

}  // namespace

// Returns the whole page as one string. The style rules for the calendar hang on the nubo-year
// class, so the section element must keep it or they apply to nothing.
std::string yearHtml(std::string_view bytes, int year, const std::string& fileName) {
    YearDays days(bytes, year);
    // visibleName leaves characters such as "<" as they are, so its result has to go through
    // escaped before it enters the title and the heading.
    std::string title = escaped(visibleName(fileName)) + " in " + std::to_string(year);
    std::string out =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
        title + "</title>\n<style>\n" + style + "</style>\n</head>\n<body>\n";
    out += "<section class=\"nubo-year\" data-year=\"" + std::to_string(year) + "\">\n<h1>" + title + "</h1>\n";
    out += "<div class=\"months\">\n";
    for (int m = 1; m <= 12; ++m) out += month(days, m);
    out += "</div>\n";
    // The months are written in either case; for a file that is too short, this message takes the
    // place of the legend.
    if (days.valid)
        out += legend(days);
    else
        out +=
            "<p class=\"invalid\">The data file holds fewer than 3 bytes: every run ends with nubo's invalid-file "
            "message.</p>\n";
    return out + "</section>\n</body>\n</html>\n";
}

}  // namespace nubo::check
