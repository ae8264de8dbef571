/*
 * Retraces how a section is chosen and what it holds, keeping the steps as data. choose searches
 * for the keys in order and notes each try; walkSection goes through the lines from a start
 * position and notes each item and why it stopped. Positions count from 1, with 0 for "not found",
 * while the indexes stored in a walk count from 0, hence the many p - 1.
 */
#include "check/section_walk.h"

#include "selection/section_copy.h"

namespace nubo::check {
namespace {

constexpr std::uint8_t endMark = 0x1A;

// The byte at a 1-based position, or -1 beyond the buffer.
int byteAt(const SelectionBuffer& buffer, std::int32_t position) {
    // The value -1 equals no byte, so callers can compare the result without first checking for
    // the end of the buffer.
    if (position < 1 || position > selectionSize) return -1;
    return buffer.bytes[static_cast<std::size_t>(position - 1)];
}

std::int32_t nextCarriageReturn(const SelectionBuffer& buffer, std::int32_t position) {
    for (std::int32_t p = position; p <= selectionSize; ++p)
        if (byteAt(buffer, p) == carriageReturn) return p;
    return 0;
}

std::string text(Bytes bytes) { return std::string(bytes.begin(), bytes.end()); }

}  // namespace

const char* kindName(SectionKind kind) {
    switch (kind) {
        case SectionKind::monthDay: return "month-day";
        case SectionKind::monthWeek: return "month-week";
        case SectionKind::weekday: return "weekday";
        case SectionKind::fallback: return "default";
        case SectionKind::alternate: return "alternate";
    }
    return "?";
}

Choice choose(const SelectionBuffer& buffer, const platform::Today& today, bool grph) {
    Choice choice;
    auto attempt = [&](SectionKind kind, const DateParts& date) {
        SearchText search = searchTextFor(kind, date);
        std::int32_t at = findFirst(buffer, search.view());
        // A failed try is noted too, with position 0. The first two bytes of the search text are
        // left out of the key noted.
        choice.tried.push_back(KeyTry{kind, text(search.view().subspan(2)), at});
        // The start is the position just after the search text: 6 bytes found at 101 give 107.
        if (at != 0) choice.start = at + search.size;
        return at != 0;
    };
    // With grph only the alternate section is tried; when it is missing, no dated or default
    // section takes its place.
    if (grph) {
        attempt(SectionKind::alternate, DateParts{});
        return choice;
    }
    DateParts date = makeDateParts(today);
    // The order is the precedence: the first kind found wins, and the later ones are neither
    // searched for nor noted in tried.
    for (SectionKind kind :
         {SectionKind::monthDay, SectionKind::monthWeek, SectionKind::weekday, SectionKind::fallback})
        if (attempt(kind, date)) break;
    return choice;
}

Walk walkSection(const SelectionBuffer& buffer, std::int32_t start) {
    Walk walk;
    std::int32_t p = start;
    // Each round takes one line as a command or a record, whatever its first byte. The end mark,
    // comments and dash lines are looked for only between rounds, so the line at start is never
    // tested for them.
    for (;;) {
        std::int32_t cr = nextCarriageReturn(buffer, p);
        if (cr == 0) {
            walk.end = WalkEnd::lineWithoutEnd;
            walk.endIndex = static_cast<std::size_t>(p - 1);
            return walk;
        }
        Bytes line(buffer.bytes.data() + (p - 1), static_cast<std::size_t>(cr - p));
        std::size_t lineIndex = static_cast<std::size_t>(p - 1);
        // Steps over the CR and the byte after it: a CR at 20 puts p at 22. If that lies beyond
        // the buffer, byteAt gives -1, the inner loop breaks, and the next round ends as
        // lineWithoutEnd.
        p = cr + 2;
        Bytes stripped = stripLeadingBlanks(line);
        // Blanks are stripped before this test, so an indented "-S" line is a command too,
        // although the inner loop sees only its blank.
        if (startsWith(stripped, bytesOf("-S"))) {
            Bytes command = stripLeadingBlanks(stripped.subspan(2));
            // A command over the limit ends the walk and is not added to the items; endIndex
            // points at its line.
            if (command.size() > commandTextLimit) {
                walk.end = WalkEnd::commandTooLong;
                walk.endIndex = lineIndex;
                return walk;
            }
            walk.items.push_back(WalkItem{ItemKind::command, text(command), lineIndex});
        } else {
            walk.items.push_back(WalkItem{ItemKind::record, text(stripped), lineIndex});
        }

        for (;;) {
            int first = byteAt(buffer, p);
            if (first == endMark) {
                walk.end = WalkEnd::endMark;
                walk.endIndex = static_cast<std::size_t>(p - 1);
                return walk;
            }
            if (first == '\'') {
                std::int32_t end = nextCarriageReturn(buffer, p);
                if (end == 0) {
                    walk.end = WalkEnd::commentWithoutEnd;
                    walk.endIndex = static_cast<std::size_t>(p - 1);
                    return walk;
                }
                walk.items.push_back(WalkItem{
                    ItemKind::comment, text(Bytes(buffer.bytes.data() + (p - 1), static_cast<std::size_t>(end - p))),
                    static_cast<std::size_t>(p - 1)});
                p = end + 2;
                continue;
            }
            if (first != '-') break;
            // "-S" carries the section on with another command; a dash before anything else ends
            // it.
            if (byteAt(buffer, p + 1) == 'S') break;
            // A dash in the buffer's last byte has no byte after it to tell the two apart, so it
            // gets an end of its own.
            walk.end = p + 1 > selectionSize ? WalkEnd::bufferEnd : WalkEnd::dashLine;
            walk.endIndex = static_cast<std::size_t>(p - 1);
            return walk;
        }
    }
}

}  // namespace nubo::check
