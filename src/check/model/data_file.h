// The data file as a person reads it in an editor (lines, columns) beside the
// selection buffer that nubo works on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "selection/section_lookup.h"
#include "selection/selection_buffer.h"

namespace nubo::check {

enum class LineEnd : std::uint8_t { crlf, lf, cr, none };

// An editor's line: ended by CR LF, by LF alone or by CR alone.
struct Line {
    std::size_t start;  // 0-based index of its first byte
    std::size_t end;    // index of its line end (or of the file's end)
    LineEnd ending;
    int number;  // 1-based
    std::string_view text;
};

// A line that begins, at its first byte and after a CR LF, with a well-formed
// key: "-MD" and four digits, "-MW" and four digits, "-D" and a digit, "-E", "-A".
struct KeyLine {
    SectionKind kind;
    std::string key;    // the key proper, e.g. "-MD1225"
    std::size_t index;  // 0-based index of its "-"
    int line;
    bool findable;       // lies wholly within the first 10240 bytes
    std::int32_t start;  // the lookup result that chooses it: 1-based, just after the key
    // Its digits, as the key gives them (0 where it has none).
    int month = 0, day = 0, week = 0, weekday = 0;
};

class DataFile {
public:
    explicit DataFile(std::string bytes);

    const std::string& bytes() const { return bytes_; }
    const std::vector<Line>& lines() const { return lines_; }
    // The buffer as nubo loads it: the first 10240 bytes, zero bytes after them.
    const SelectionBuffer& buffer() const { return buffer_; }
    const std::vector<KeyLine>& keys() const { return keys_; }

    // The line and 1-based column of a 0-based byte index.
    const Line& lineAt(std::size_t index) const;
    int columnAt(std::size_t index) const;
    // The key line whose key ends at this 1-based buffer position (a lookup
    // result), or nullptr.
    const KeyLine* keyBehind(std::int32_t position) const;

private:
    std::string bytes_;
    std::vector<Line> lines_;
    SelectionBuffer buffer_;
    std::vector<KeyLine> keys_;
};

// The well-formed key at the start of this text, if any, and its length.
std::size_t keyLength(std::string_view text, SectionKind& kind);

}  // namespace nubo::check
