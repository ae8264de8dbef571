/*
 * Splits a file's bytes into editor lines and finds the section keys among them. The constructor
 * does all the work in order: it fills the selection buffer, cuts bytes_ into lines_, then runs
 * keyLength over those lines to build keys_. Afterwards lineAt, columnAt and keyBehind only search
 * these results. Line texts are views into bytes_, so bytes_ must stay as it is while they are
 * used.
 */
#include "check/model/data_file.h"

#include <algorithm>

namespace nubo::check {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool digitsAt(std::string_view text, std::size_t from, std::size_t count) {
    if (text.size() < from + count) return false;
    for (std::size_t i = from; i < from + count; ++i)
        if (!isDigit(text[i])) return false;
    return true;
}

}  // namespace

std::size_t keyLength(std::string_view text, SectionKind& kind) {
    // Only the shape counts: "-MD9999" is a key too, and text may follow one, so "-East" gives
    // fallback and 2. Without a match the result is 0 and kind is left unset.
    if (text.starts_with("-MD") && digitsAt(text, 3, 4)) {
        kind = SectionKind::monthDay;
        return 7;
    }
    if (text.starts_with("-MW") && digitsAt(text, 3, 4)) {
        kind = SectionKind::monthWeek;
        return 7;
    }
    if (text.starts_with("-D") && digitsAt(text, 2, 1)) {
        kind = SectionKind::weekday;
        return 3;
    }
    if (text.starts_with("-E")) {
        kind = SectionKind::fallback;
        return 2;
    }
    if (text.starts_with("-A")) {
        kind = SectionKind::alternate;
        return 2;
    }
    return 0;
}

DataFile::DataFile(std::string bytes) : bytes_(std::move(bytes)), buffer_{} {
    std::size_t kept = std::min<std::size_t>(bytes_.size(), selectionSize);
    for (std::size_t i = 0; i < kept; ++i) buffer_.bytes[i] = static_cast<std::uint8_t>(bytes_[i]);

    std::string_view all(bytes_);
    std::size_t start = 0;
    int number = 1;
    // A line end at the very end of the file opens no further line: "a\n" is one line.
    while (start < all.size()) {
        std::size_t end = all.find_first_of("\r\n", start);
        Line line{start, end == std::string_view::npos ? all.size() : end, LineEnd::none, number++, {}};
        line.text = all.substr(start, line.end - start);
        std::size_t next = all.size();
        if (end != std::string_view::npos) {
            if (all[end] == '\n') {
                line.ending = LineEnd::lf;
                next = end + 1;
            } else if (end + 1 < all.size() && all[end + 1] == '\n') {
                line.ending = LineEnd::crlf;
                next = end + 2;
            } else {
                line.ending = LineEnd::cr;
                next = end + 1;
            }
        }
        lines_.push_back(line);
        start = next;
    }
    if (lines_.empty()) lines_.push_back(Line{0, 0, LineEnd::none, 1, {}});

    for (const Line& line : lines_) {
        // The first line has no CR LF before it and so never counts as a key line. Testing start
        // first keeps the two look-backs inside the file.
        if (line.start < 2 || all[line.start - 2] != '\r' || all[line.start - 1] != '\n') continue;
        SectionKind kind;
        std::size_t length = keyLength(line.text, kind);
        if (length == 0) continue;
        KeyLine key{kind, std::string(line.text.substr(0, length)), line.start, line.number, false, 0};
        key.findable = line.start + length <= static_cast<std::size_t>(selectionSize);
        // In "ab\r\n-D1" the key begins at index 4 and is 3 long, so start is 8, the 1-based
        // position just after the "1".
        key.start = static_cast<std::int32_t>(line.start + length) + 1;
        auto digitsOf = [&](std::size_t at, std::size_t count) {
            int n = 0;
            for (std::size_t i = at; i < at + count; ++i) n = n * 10 + (key.key[i] - '0');
            return n;
        };
        if (kind == SectionKind::monthDay || kind == SectionKind::monthWeek) key.month = digitsOf(3, 2);
        if (kind == SectionKind::monthDay) key.day = digitsOf(5, 2);
        if (kind == SectionKind::monthWeek) {
            key.week = digitsOf(5, 1);
            key.weekday = digitsOf(6, 1);
        }
        if (kind == SectionKind::weekday) key.weekday = digitsOf(2, 1);
        keys_.push_back(key);
    }
}

const Line& DataFile::lineAt(std::size_t index) const {
    // Finds the first line that starts beyond index; the one before it holds the byte. Line-end
    // bytes belong to the line they close, and an index past the file gives the last line.
    auto it = std::upper_bound(lines_.begin(), lines_.end(), index,
                               [](std::size_t i, const Line& line) { return i < line.start; });
    return it == lines_.begin() ? lines_.front() : *(it - 1);
}

int DataFile::columnAt(std::size_t index) const { return static_cast<int>(index - lineAt(index).start) + 1; }

const KeyLine* DataFile::keyBehind(std::int32_t position) const {
    for (const KeyLine& key : keys_)
        if (key.start == position) return &key;
    return nullptr;
}

}  // namespace nubo::check
