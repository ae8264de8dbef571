// lint: the -S command lines, and the copy ending at one.
#include "check/commands/linter.h"
#include "selection/section_copy.h"

namespace nubo::check {

using namespace messages;

// Shift-JIS characters whose trail byte is a backslash, outside single quotes.
void Linter::backslashBytes(const Line& line, std::string_view command) {
    std::string named;
    bool quotedText = false;
    std::size_t first = 0;
    for (std::size_t i = 2; i < command.size(); ++i) {
        unsigned char b = static_cast<unsigned char>(command[i]);
        if (b == '\'') quotedText = !quotedText;
        if (!isLeadByte(b) || i + 1 >= command.size()) continue;
        if (command[i + 1] == '\\' && !quotedText) {
            if (named.empty()) first = i;
            named += named.empty() ? "" : ", ";
            named += quoted(command.substr(i, 2));
        }
        ++i;
    }
    if (named.empty()) return;
    add(backslashTrail, line.start + (line.text.size() - command.size()) + first, {named});
}

// A copy that ends at a command line: one too long to run, or a small -s
// that only ends the section.
void Linter::commandEnd(const Walk& walk, const std::string& section, const std::string& when) {
    if (walk.end == WalkEnd::commandTooLong) {
        std::string_view line = file_.lineAt(walk.endIndex).text;
        Bytes raw(reinterpret_cast<const std::uint8_t*>(line.data()), line.size());
        std::size_t length = stripLeadingBlanks(stripLeadingBlanks(raw).subspan(2)).size();
        add(commandTooLong, walk.endIndex, {std::to_string(length), when});
    } else if (walk.end == WalkEnd::dashLine) {
        // A "-" at the buffer's last byte ends the section whatever the file
        // holds after it.
        std::string_view line = file_.lineAt(walk.endIndex).text;
        bool inside = walk.endIndex + 1 < static_cast<std::size_t>(selectionSize);
        if (inside && line.size() >= 2 && line[1] == 's') add(smallS, walk.endIndex, {section});
    }
}

}  // namespace nubo::check
