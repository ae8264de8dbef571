#include "selection/section_lookup.h"

#include <string_view>

namespace nubo {
namespace {

std::uint8_t digit(int value) { return static_cast<std::uint8_t>('0' + value); }

void put(SearchText& text, std::uint8_t byte) { text.bytes[text.size++] = byte; }

void put(SearchText& text, const char* head) {
    while (*head != 0) put(text, static_cast<std::uint8_t>(*head++));
}

std::string_view asChars(const SelectionBuffer& buffer) {
    return std::string_view(reinterpret_cast<const char*>(buffer.bytes.data()), buffer.bytes.size());
}

// Every search text begins with CR LF and a dash: a key line's first byte.
constexpr std::size_t keyLead = 3;

// The index of the CR of the next CR LF "-" whose CR is at or after from, or
// npos. Dashes are far rarer than line ends, so the scan looks for them and
// then checks the two bytes before it.
std::size_t nextKeyLine(std::string_view chars, std::size_t from) {
    for (std::size_t dash = chars.find('-', from + 2); dash != std::string_view::npos;
         dash = chars.find('-', dash + 1)) {
        if (chars[dash - 1] == '\n' && chars[dash - 2] == '\r') return dash - 2;
    }
    return std::string_view::npos;
}

// Whether text lies at at, wholly inside the buffer. The first skip bytes are
// known to match already.
bool matchesAt(const SelectionBuffer& buffer, std::size_t at, Bytes text, std::size_t skip = 0) {
    if (at + text.size() > buffer.bytes.size()) return false;
    for (std::size_t i = skip; i < text.size(); ++i)
        if (buffer.bytes[at + i] != text[i]) return false;
    return true;
}

}  // namespace

DateParts makeDateParts(const platform::Today& today) {
    DateParts parts{};
    parts.month[0] = digit(today.month / 10);
    parts.month[1] = digit(today.month % 10);
    parts.day[0] = digit(today.day / 10);
    parts.day[1] = digit(today.day % 10);
    parts.weekday = digit(today.weekday);
    parts.week = digit((today.day - 1) / 7 + 1);
    return parts;
}

SearchText searchTextFor(SectionKind kind, const DateParts& date) {
    SearchText text{};
    put(text, lineEnd[0]);
    put(text, lineEnd[1]);
    switch (kind) {
        case SectionKind::monthDay:
            put(text, "-MD");
            put(text, date.month[0]);
            put(text, date.month[1]);
            put(text, date.day[0]);
            put(text, date.day[1]);
            break;
        case SectionKind::monthWeek:
            put(text, "-MW");
            put(text, date.month[0]);
            put(text, date.month[1]);
            put(text, date.week);
            put(text, date.weekday);
            break;
        case SectionKind::weekday:
            put(text, "-D");
            put(text, date.weekday);
            break;
        case SectionKind::fallback: put(text, "-E"); break;
        case SectionKind::alternate: put(text, "-A"); break;
    }
    return text;
}

std::int32_t findFirst(const SelectionBuffer& buffer, const SearchText& text) {
    std::string_view chars = asChars(buffer);
    for (std::size_t at = nextKeyLine(chars, 0); at != std::string_view::npos; at = nextKeyLine(chars, at + 1)) {
        if (at + text.size > chars.size()) return 0;
        if (matchesAt(buffer, at, text.view(), keyLead)) return static_cast<std::int32_t>(at + 1);
    }
    return 0;
}

std::int32_t findSection(const SelectionBuffer& buffer) {
    if ((platform::senseKeyGroup(platform::grphKeyGroup) & platform::grphKeyMask) != 0) {
        SearchText text = searchTextFor(SectionKind::alternate, DateParts{});
        std::int32_t at = findFirst(buffer, text);
        return at == 0 ? 0 : at + text.size;
    }

    DateParts date = makeDateParts(platform::readToday());
    SearchText texts[4];
    std::int32_t found[4] = {0, 0, 0, 0};
    for (int k = 0; k < 4; ++k) texts[k] = searchTextFor(dateKeyOrder[k], date);

    // One pass over the buffer finds the first line of each key; the order of
    // the keys, not of the lines, decides which one wins.
    std::string_view chars = asChars(buffer);
    for (std::size_t at = nextKeyLine(chars, 0); at != std::string_view::npos; at = nextKeyLine(chars, at + 1)) {
        // Every key has a byte after its dash; a dash at the buffer's last
        // byte, and any later one, cannot begin a key.
        if (at + keyLead >= chars.size()) break;
        const std::uint8_t behindDash = buffer.bytes[at + keyLead];
        bool open = false;
        for (int k = 0; k < 4; ++k) {
            if (found[k] != 0) continue;
            if (texts[k].bytes[keyLead] == behindDash && matchesAt(buffer, at, texts[k].view(), keyLead + 1))
                found[k] = static_cast<std::int32_t>(at + 1);
            else
                open = true;
        }
        if (found[0] != 0 || !open) break;
    }
    for (int k = 0; k < 4; ++k)
        if (found[k] != 0) return found[k] + texts[k].size;
    return 0;
}

}  // namespace nubo
