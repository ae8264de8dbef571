// Which key a date tries and which section wins, and what the copy of a
// section meets line by line: nubocheck's account of a run, told through the
// core's own lookup and blank rules. The run itself is always played through
// the recording system as well, and the two are compared.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "selection/section_lookup.h"
#include "selection/selection_buffer.h"

namespace nubo::check {

struct KeyTry {
    SectionKind kind;
    std::string key;     // without the CR LF before it
    std::int32_t found;  // 1-based position of its CR LF, or 0
};

struct Choice {
    std::vector<KeyTry> tried;  // in the order they win, up to the first found
    std::int32_t start = 0;     // the core's lookup: after the winning key, or 0
};

// The keys for this day (or the alternate key while GRPH is held), and the
// section the core's own lookup chooses.
Choice choose(const SelectionBuffer& buffer, const platform::Today& today, bool grph);

enum class ItemKind : std::uint8_t { record, command, comment };

struct WalkItem {
    ItemKind kind;
    std::string bytes;  // the record or the command text (a comment: the line)
    std::size_t index;  // 0-based index of the line's first byte
};

enum class WalkEnd : std::uint8_t {
    endMark,            // Ctrl-Z at the start of a line
    dashLine,           // a line beginning with "-" but not "-S" (or a "-" at the buffer's last byte)
    lineWithoutEnd,     // run-time error 5
    commentWithoutEnd,  // run-time error 5
    commandTooLong,     // run-time error 5
};

struct Walk {
    std::vector<WalkItem> items;
    WalkEnd end = WalkEnd::endMark;
    std::size_t endIndex = 0;  // 0-based: the end mark, the "-" line, or the line without end
    bool failed() const {
        return end == WalkEnd::lineWithoutEnd || end == WalkEnd::commentWithoutEnd || end == WalkEnd::commandTooLong;
    }
};

// The copy from a lookup result (1-based, 5..10241).
Walk walkSection(const SelectionBuffer& buffer, std::int32_t start);

const char* kindName(SectionKind kind);  // "month-day", ...

}  // namespace nubo::check
