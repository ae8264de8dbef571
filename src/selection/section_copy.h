// Copying the chosen section into the batch file, running its "-S" lines.
#pragma once

#include <cstdint>

#include "base/bytes.h"
#include "selection/batch_file.h"
#include "selection/selection_buffer.h"

namespace nubo {

// The longest command text a "-S" line may carry: the interpreter's command
// tail holds at most 127 bytes, "/C " included.
constexpr std::size_t commandTextLimit = 124;

// The text without its leading TABs, spaces and full-width spaces (81h 40h).
Bytes stripLeadingBlanks(Bytes text);

// What the copy meets next in a section, told without acting on it.
enum class CopyEvent : std::uint8_t { line, comment, endMark, dashLine, lineWithoutEnd, commentWithoutEnd };

struct CopyStep {
    CopyEvent event;
    std::int32_t at;  // 1-based position of the line's first byte
    Bytes text;       // a line or a comment, without its CR
};

struct CopyReader {
    const SelectionBuffer* buffer;
    std::int32_t position;
    bool lineDue;  // the section's first line is read whatever it begins with
};

inline CopyReader startCopy(const SelectionBuffer& buffer, std::int32_t scanPosition) {
    return CopyReader{&buffer, scanPosition, true};
}
CopyStep nextCopyStep(CopyReader& reader);

// What a section line does: a record to write, or after "-S" a command.
struct LineAction {
    bool command;
    Bytes text;
};
LineAction lineAction(Bytes line);

// Copies the section whose first line starts at scanPosition (the bytes
// after its key), then ends the run. Never returns.
[[noreturn]] void copySection(const SelectionBuffer& buffer, std::int32_t scanPosition, BatchFile& batch);

}  // namespace nubo
