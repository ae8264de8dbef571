/*
 * Converts the data file to UTF-8 for an editor and back again, line by line. Both directions
 * recode a line, recode the result the other way and compare it with the line they began with, so
 * a line that would not survive the round trip is refused instead of silently changed. The first
 * refusal ends the work and returns only a place and a reason. End marks bypass the recoding: the
 * control byte and its marker line are swapped directly.
 */
#include "check/model/editable_text.h"

#include <cstdio>
#include <vector>

#include "check/model/shown_text.h"

namespace nubo::check {
namespace {

constexpr char endMark = '\x1a';

struct Piece {
    std::string_view text;
    bool ended;  // by a line end
};

// Starts from a new Conversion, so the bytes converted so far are dropped; the non-zero line is
// what makes refused() true.
Conversion refuse(int line, int column, std::string why) {
    Conversion out;
    out.line = line;
    out.column = column;
    out.why = std::move(why);
    return out;
}

std::string hexBytes(std::string_view bytes) {
    std::string out;
    for (unsigned char b : bytes) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02X", b);
        out += (out.empty() ? "" : " ") + std::string(hex);
    }
    return out;
}

std::string notShiftJis(std::string_view bytes) {
    return (bytes.size() == 1 ? "the byte " : "the bytes ") + hexBytes(bytes) + (bytes.size() == 1 ? " is" : " are") +
           " not Shift-JIS (CP932)";
}

// Counts characters, not bytes, before the index; a byte that starts no well-formed character
// counts as one. Behind a single three-byte character, index 3 gives column 2.
int characterColumn(std::string_view text, std::size_t index) {
    int column = 1;
    for (std::size_t i = 0; i < index;) {
        std::size_t length = utf8Length(text.substr(i));
        i += length == 0 ? 1 : length;
        ++column;
    }
    return column;
}

// The first index at which two strings differ.
std::size_t firstDifference(std::string_view a, std::string_view b) {
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    return i;
}

}  // namespace

Conversion editableText(std::string_view data) {
    Conversion out;
    int number = 1;
    for (std::size_t start = 0; start < data.size(); ++number) {
        std::size_t end = data.find_first_of("\r\n", start);
        if (end != std::string_view::npos && (data[end] == '\n' || end + 1 == data.size() || data[end + 1] != '\n'))
            return refuse(number, static_cast<int>(end - start) + 1,
                          std::string("the line ends in ") + (data[end] == '\n' ? "LF" : "CR") +
                              " alone, which an editor would turn into a line end of its own");
        std::string_view line = data.substr(start, (end == std::string_view::npos ? data.size() : end) - start);
        if (line.size() == 1 && line[0] == endMark) {
            out.bytes += endMarkLine;
        } else {
            Recoded text = recode(line, Charset::cp932);
            if (text.failedAt != std::string::npos)
                return refuse(number, static_cast<int>(text.failedAt) + 1, notShiftJis(line.substr(text.failedAt, 2)));
            // CP932 has more than one code for some characters, and the way back can pick only one
            // of them, so a line may convert without failure and still come back changed.
            Recoded back = recode(text.bytes, Charset::utf8);
            if (back.bytes != line) {
                std::size_t at = firstDifference(back.bytes, line);
                return refuse(number, static_cast<int>(at) + 1,
                              "the bytes " + hexBytes(line.substr(at, 2)) +
                                  " would be written back as other bytes (Shift-JIS has another code for the same "
                                  "character)");
            }
            out.bytes += text.bytes;
        }
        // A last line without CR LF gets no LF either, which keeps the difference visible to
        // dataBytes.
        if (end == std::string_view::npos) break;
        out.bytes += '\n';
        start = end + 2;
    }
    return out;
}

Conversion dataBytes(std::string_view text) {
    // The mark has to go before the split, or it would be recoded as part of the first line.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::vector<Piece> pieces;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        Piece piece{text.substr(start, (end == std::string_view::npos ? text.size() : end) - start),
                    end != std::string_view::npos};
        // Only one CR goes, and only in front of an LF. "A", CR, CR, LF keeps a CR in its text and
        // is refused below at column 2.
        if (piece.ended && piece.text.ends_with('\r')) piece.text.remove_suffix(1);
        pieces.push_back(piece);
        start = end == std::string_view::npos ? text.size() : end + 1;
    }
    Conversion out;
    bool endMarked = false;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        std::string_view line = pieces[i].text;
        int number = static_cast<int>(i) + 1;
        if (std::size_t cr = line.find('\r'); cr != std::string_view::npos)
            return refuse(number, characterColumn(line, cr), "a CR alone, which is no line end in NUBO.DAT");
        if (line == endMarkLine) {
            out.bytes += endMark;
            endMarked = true;
        } else {
            Recoded bytes = recode(line, Charset::utf8);
            if (bytes.failedAt != std::string::npos) {
                std::string_view character = line.substr(bytes.failedAt, utf8Length(line.substr(bytes.failedAt)));
                std::string why = character.empty()
                                      ? "bytes that are not UTF-8"
                                      : "\"" + std::string(character) + "\" cannot be written in Shift-JIS (CP932)";
                // The first three bytes of the marker are its sign, U+241A. The hint is for a line
                // that holds the sign but is not exactly the marker, such as one with a blank
                // behind it.
                if (character == endMarkLine.substr(0, 3))
                    why += "; the end mark is a line of \"" + std::string(endMarkLine) + "\" alone";
                return refuse(number, characterColumn(line, bytes.failedAt), why);
            }
            Recoded back = recode(bytes.bytes, Charset::cp932);
            if (back.bytes != line) {
                std::size_t at = firstDifference(back.bytes, line);
                std::string_view character = line.substr(at, utf8Length(line.substr(at)));
                return refuse(
                    number, characterColumn(line, at),
                    "\"" + std::string(character) + "\" would come back from Shift-JIS (CP932) as another character");
            }
            out.bytes += bytes.bytes;
        }
        if (pieces[i].ended) out.bytes += "\r\n";
    }
    // The mark must stand at the start of a line, so an unended last line gets its CR LF first:
    // "A" and "A" with LF both become 41 0D 0A 1A. An empty text stays empty and gains no mark.
    if (!endMarked && !pieces.empty()) {
        out.endMarkAdded = true;
        if (pieces.back().ended) {
            out.bytes += endMark;
        } else {
            out.bytes += "\r\n";
            out.bytes += endMark;
        }
    }
    return out;
}

}  // namespace nubo::check
