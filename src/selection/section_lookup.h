// Which section of the data file applies: by today's date, or the alternate
// section while the GRPH key is held.
#pragma once

#include <cstdint>

#include "base/bytes.h"
#include "platform/platform.h"
#include "selection/selection_buffer.h"

namespace nubo {

// Today as the keys spell it: ASCII digits.
struct DateParts {
    std::uint8_t month[2];  // 01..12
    std::uint8_t day[2];    // 01..31
    std::uint8_t weekday;   // '0' Sunday .. '6' Saturday
    std::uint8_t week;      // '1'..'5': the n-th of this weekday in the month
};

DateParts makeDateParts(const platform::Today& today);

// The kinds of section in the order they are tried (the alternate one only
// while GRPH is held).
enum class SectionKind : std::uint8_t { monthDay, monthWeek, weekday, fallback, alternate };

// The keys of a date in the order they win: the first of them found is chosen.
constexpr SectionKind dateKeyOrder[4] = {SectionKind::monthDay, SectionKind::monthWeek, SectionKind::weekday,
                                         SectionKind::fallback};

// A key's search text: CR LF, then the key. At most 9 bytes.
struct SearchText {
    std::uint8_t bytes[9];
    std::uint8_t size;
    Bytes view() const { return Bytes(bytes, size); }
};

SearchText searchTextFor(SectionKind kind, const DateParts& date);

// The 1-based position of the first key line that begins with text and lies
// wholly inside the buffer, or 0.
std::int32_t findFirst(const SelectionBuffer& buffer, const SearchText& text);

// The position just after the chosen section's key, or 0 when none applies.
// Senses the GRPH key first; reads the date only when GRPH is not held.
std::int32_t findSection(const SelectionBuffer& buffer);

}  // namespace nubo
