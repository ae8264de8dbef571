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

// The key lines of the buffer in turn: the CR of each CR LF "-". Dashes are
// far rarer than line ends in most files, so the scan looks for them and
// checks the two bytes before each; a dash inside a line begins no key, nor
// does any later one of its line, so the scan goes on after the line's end.
// Where such dashes are many (lines of "-----"), it looks at each line's
// start instead: one search a line rather than two.
class KeyLines {
public:
    explicit KeyLines(std::string_view chars) : chars_(chars) {}

    // The index of the CR of the next key line whose CR is at or after from,
    // or npos.
    std::size_t next(std::size_t from) {
        constexpr std::size_t none = std::string_view::npos;
        if (innerDashes_ < manyInnerDashes) {
            for (std::size_t dash = chars_.find('-', from + 2);; dash = chars_.find('-', from + 2)) {
                if (dash == none) return none;
                if (chars_[dash - 1] == '\n' && chars_[dash - 2] == '\r') return dash - 2;
                from = chars_.find('\r', dash + 1);
                if (from == none) return none;
                if (++innerDashes_ == manyInnerDashes) break;
            }
        }
        for (std::size_t feed = chars_.find('\n', from + 1); feed != none; feed = chars_.find('\n', feed + 1))
            if (feed + 1 < chars_.size() && chars_[feed + 1] == '-' && chars_[feed - 1] == '\r') return feed - 1;
        return none;
    }

private:
    static constexpr int manyInnerDashes = 16;
    std::string_view chars_;
    int innerDashes_ = 0;
};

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
    KeyLines keyLines(chars);
    for (std::size_t at = keyLines.next(0); at != std::string_view::npos; at = keyLines.next(at + 1)) {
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
    KeyLines keyLines(chars);
    for (std::size_t at = keyLines.next(0); at != std::string_view::npos; at = keyLines.next(at + 1)) {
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
