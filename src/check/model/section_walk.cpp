/*
 * Explains which section a date selects and what its copy meets. choose takes the start from the
 * core's lookup and repeats the key searches separately to list the tries; walkSection then turns
 * the core's copy steps into items until one ends the section. The core's positions are 1-based,
 * while the indexes stored in a Walk are 0-based.
 */
#include "check/model/section_walk.h"

#include "check/model/recording_platform.h"
#include "selection/section_copy.h"

namespace nubo::check {
namespace {

std::string text(Bytes bytes) { return std::string(bytes.begin(), bytes.end()); }

Walk& ended(Walk& walk, WalkEnd end, std::int32_t at) {
    walk.end = end;
    walk.endIndex = static_cast<std::size_t>(at - 1);
    return walk;
}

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
    choice.start = lookUp(buffer, today, grph);
    // The keys in the order they win, up to the first found: for the reader.
    auto attempt = [&](SectionKind kind, const DateParts& date) {
        SearchText search = searchTextFor(kind, date);
        std::int32_t at = findFirst(buffer, search);
        // The search text begins with CR LF, which the shown key leaves out; the position found is
        // still that of the CR LF.
        choice.tried.push_back(KeyTry{kind, text(search.view().subspan(2)), at});
        return at != 0;
    };
    // With GRPH held the date keys are not tried, even when the alternate key is missing.
    if (grph) {
        attempt(SectionKind::alternate, DateParts{});
        return choice;
    }
    DateParts date = makeDateParts(today);
    for (SectionKind kind : dateKeyOrder)
        if (attempt(kind, date)) break;
    return choice;
}

Walk walkSection(const SelectionBuffer& buffer, std::int32_t start) {
    Walk walk;
    CopyReader reader = startCopy(buffer, start);
    // Lines and comments continue the loop; every other event returns.
    for (;;) {
        CopyStep step = nextCopyStep(reader);
        std::size_t index = static_cast<std::size_t>(step.at - 1);
        switch (step.event) {
            case CopyEvent::line: {
                LineAction action = lineAction(step.text);
                // An overlong command is not added to the items; endIndex points at its line
                // instead. A text of exactly commandTextLimit bytes still passes.
                if (action.command && action.text.size() > commandTextLimit)
                    return ended(walk, WalkEnd::commandTooLong, step.at);
                walk.items.push_back(
                    WalkItem{action.command ? ItemKind::command : ItemKind::record, text(action.text), index});
                break;
            }
            case CopyEvent::comment: walk.items.push_back(WalkItem{ItemKind::comment, text(step.text), index}); break;
            case CopyEvent::endMark: return ended(walk, WalkEnd::endMark, step.at);
            case CopyEvent::dashLine: return ended(walk, WalkEnd::dashLine, step.at);
            case CopyEvent::lineWithoutEnd: return ended(walk, WalkEnd::lineWithoutEnd, step.at);
            case CopyEvent::commentWithoutEnd: return ended(walk, WalkEnd::commentWithoutEnd, step.at);
        }
    }
}

}  // namespace nubo::check
