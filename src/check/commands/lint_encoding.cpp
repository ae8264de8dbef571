// lint: line ends other than CR LF, and text that is not Shift-JIS.
#include <algorithm>

#include "check/commands/linter.h"

namespace nubo::check {

using namespace messages;

namespace {

// How many lines of one kind are reported one by one before the rest is counted.
constexpr int reportedLines = 10;

}  // namespace

// Counts the kinds of line end first, because a file without a single CR LF gets one finding for
// the whole file. A mixed file gets a finding for each LF or CR alone, up to reportedLines, then
// one count for the rest.
void Linter::lineEnds() {
    int crlf = 0, lf = 0, cr = 0;
    for (const Line& line : file_.lines()) {
        if (line.ending == LineEnd::crlf) ++crlf;
        if (line.ending == LineEnd::lf) ++lf;
        if (line.ending == LineEnd::cr) ++cr;
    }
    if (crlf == 0 && (lf > 0 || cr > 0)) {
        // The counts above guarantee a match, so the iterator is never end().
        const Line& first = *std::find_if(file_.lines().begin(), file_.lines().end(),
                                          [](const Line& l) { return l.ending != LineEnd::crlf; });
        // A tie goes to LF: 2 LF and 2 CR give lfOnly, 1 LF and 2 CR give crOnly.
        add(lf >= cr ? lfOnly : crOnly, first.end, {});
        return;
    }
    if (crlf == 0) {
        addAt(noLineEnd, 1, 1, {});
        return;
    }
    int reported = 0, more = 0;
    const auto& lines = file_.lines();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        if (line.ending != LineEnd::lf && line.ending != LineEnd::cr) continue;
        if (reported == reportedLines) {
            ++more;
            continue;
        }
        ++reported;
        SectionKind kind;
        std::string_view next = i + 1 < lines.size() ? lines[i + 1].text : std::string_view();
        // A length of 0 means the next line begins with no key; otherwise the finding also names
        // the key that is lost with this line end.
        std::size_t keyed = keyLength(next, kind);
        std::string key = keyed != 0 ? quoted(next.substr(0, keyed)) : "";
        if (line.ending == LineEnd::lf)
            add(keyed != 0 ? lfAloneBeforeKey : lfAlone, line.end, {key});
        else if (next.empty())
            add(crAloneAtEnd, line.end, {});
        else
            add(keyed != 0 ? crAloneBeforeKey : crAlone, line.end, {quoted(next.substr(0, 1)), key});
    }
    // With 13 such lines, ten are reported singly and this one says 3.
    if (more > 0) addAt(moreLineEnds, lines.back().number, 1, {std::to_string(more)});
}

void Linter::characters() {
    std::string_view all(file_.bytes());
    std::size_t from = 0;
    if (all.starts_with("\xEF\xBB\xBF")) {
        addAt(utf8Bom, 1, 1, {});
        from = 3;
    }
    int reported = 0, more = 0;
    for (const Line& line : file_.lines()) {
        // Starting behind the byte order mark keeps its three bytes from being reported a second
        // time as UTF-8 text.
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
            // badCharacter found the whole line to be well-formed UTF-8, so utf8Length is not 0
            // here and the loop moves on. Two characters of three bytes each give end = at + 6.
            while (end < text.size() && static_cast<unsigned char>(text[end]) >= 0x80)
                end += utf8Length(text.substr(end));
            std::string_view word = text.substr(at, end - at);
            std::string shown = "'";
            shown += options_.utf8 ? std::string(word) : showBytes(word, false);
            shown += "'";
            add(utf8Text, start + at, {shown});
        } else {
            // A lead byte is shown together with the byte behind it, since the two were judged as
            // a pair; at the end of the line it stands alone.
            std::size_t length = isLeadByte(static_cast<unsigned char>(text[at])) && at + 1 < text.size() ? 2 : 1;
            add(badShiftJis, start + at, {quoted(text.substr(at, length))});
        }
    }
    if (more > 0) addAt(moreText, file_.lines().back().number, 1, {std::to_string(more)});
}

// The first byte of the line that is not Shift-JIS; utf8 when the line's
// other bytes are UTF-8 text instead.
bool Linter::badCharacter(std::string_view text, std::size_t& at, bool& utf8) {
    bool anyHigh = false, allUtf8 = true;
    std::size_t firstHigh = 0;
    // The first pass asks whether the whole line is UTF-8; one ill-formed sequence settles that it
    // is not, and the second pass then judges it as Shift-JIS.
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n = utf8Length(text.substr(i));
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
        // ASCII and the half-width katakana A1h to DFh are characters of one byte.
        if (b < 0x80 || (b >= 0xA1 && b <= 0xDF)) continue;
        bool pair = isLeadByte(b) && i + 1 < text.size() && isTrailByte(static_cast<unsigned char>(text[i + 1]));
        // Lead and trail bytes in range are not enough: a pair that showBytes can give only as \x
        // escapes counts as no character.
        if (pair && !showBytes(text.substr(i, 2), true).starts_with("\\x")) {
            ++i;
            continue;
        }
        at = i;
        utf8 = false;
        return true;
    }
    return false;
}

}  // namespace nubo::check
