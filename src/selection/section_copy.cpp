#include "selection/section_copy.h"

#include <string_view>

#include "console/console.h"
#include "platform/platform.h"
#include "platform/run_end.h"
#include "report/run_error.h"

namespace nubo {
namespace {

constexpr std::uint8_t endMark = 0x1A;  // Ctrl-Z
constexpr std::uint8_t commentMark = '\'';
constexpr std::uint8_t tab = 0x09;
constexpr std::uint8_t space = 0x20;

// The byte at a 1-based position, or -1 beyond the buffer's end.
int byteAt(const SelectionBuffer& buffer, std::int32_t position) {
    if (position < 1) raiseRunError(runError::badArgument, site::lineWithoutEnd);
    if (position > selectionSize) return -1;
    return buffer.bytes[static_cast<std::size_t>(position - 1)];
}

// The 1-based position of the next CR at or after position, or 0 when the
// buffer ends first. Only a CR ends a line; an LF alone ends nothing.
std::int32_t nextCarriageReturn(const SelectionBuffer& buffer, std::int32_t position) {
    if (position > selectionSize) return 0;
    std::string_view chars(reinterpret_cast<const char*>(buffer.bytes.data()), buffer.bytes.size());
    std::size_t at = chars.find('\r', static_cast<std::size_t>(position - 1));
    return at == std::string_view::npos ? 0 : static_cast<std::int32_t>(at + 1);
}

void runCommandLine(Bytes text) {
    if (text.size() > commandTextLimit) raiseRunError(runError::badArgument, site::commandTooLong);
    releaseScreen();
    platform::CommandStatus status = platform::runCommand(text);
    retakeScreen();
    switch (status) {
        case platform::CommandStatus::ran: return;
        case platform::CommandStatus::noMemory: raiseRunError(runError::outOfMemory, site::commandStart);
        case platform::CommandStatus::notStarted: raiseRunError(runError::badArgument, site::commandStart);
        case platform::CommandStatus::memoryChainDamaged:
            raiseRunError(runError::memoryChainDamaged, site::commandStart);
        case platform::CommandStatus::memoryRequestFailed: raiseRunError(runError::heapDamaged, site::commandStart);
    }
}

void handleLine(Bytes line, BatchFile& batch) {
    LineAction action = lineAction(line);
    if (action.command)
        runCommandLine(action.text);
    else
        writeBatchLine(batch, action.text);
}

Bytes lineFrom(const SelectionBuffer& buffer, std::int32_t at, std::int32_t cr) {
    return Bytes(buffer.bytes.data() + (at - 1), static_cast<std::size_t>(cr - at));
}

}  // namespace

Bytes stripLeadingBlanks(Bytes text) {
    // Most lines begin with none of them.
    if (text.empty() || (text[0] != tab && text[0] != space && text[0] != 0x81)) return text;
    for (;;) {
        while (!text.empty() && text[0] == tab) text = text.subspan(1);
        for (;;) {
            if (!text.empty() && text[0] == space)
                text = text.subspan(1);
            else if (text.size() >= 2 && text[0] == 0x81 && text[1] == 0x40)
                text = text.subspan(2);
            else
                break;
        }
        if (text.empty() || text[0] != tab) return text;
    }
}

LineAction lineAction(Bytes line) {
    line = stripLeadingBlanks(line);
    if (startsWith(line, bytesOf("-S"))) return LineAction{true, stripLeadingBlanks(line.subspan(2))};
    return LineAction{false, line};
}

CopyStep nextCopyStep(CopyReader& reader) {
    const SelectionBuffer& buffer = *reader.buffer;
    const std::int32_t p = reader.position;
    // Behind a line, the next line's first bytes, as they stand, say how to go on.
    if (!reader.lineDue) {
        int first = byteAt(buffer, p);
        if (first == endMark) return CopyStep{CopyEvent::endMark, p, {}};
        if (first == commentMark) {
            std::int32_t cr = nextCarriageReturn(buffer, p);
            if (cr == 0) return CopyStep{CopyEvent::commentWithoutEnd, p, {}};
            reader.position = cr + 2;
            return CopyStep{CopyEvent::comment, p, lineFrom(buffer, p, cr)};
        }
        if (first == '-' && byteAt(buffer, p + 1) != 'S') return CopyStep{CopyEvent::dashLine, p, {}};
    }
    // A line up to its CR; one that the buffer ends inside is neither written
    // nor run. The byte after the CR, normally LF, is stepped over unseen.
    std::int32_t cr = nextCarriageReturn(buffer, p);
    if (cr == 0) return CopyStep{CopyEvent::lineWithoutEnd, p, {}};
    reader.position = cr + 2;
    reader.lineDue = false;
    return CopyStep{CopyEvent::line, p, lineFrom(buffer, p, cr)};
}

void copySection(const SelectionBuffer& buffer, std::int32_t scanPosition, BatchFile& batch) {
    CopyReader reader = startCopy(buffer, scanPosition);
    for (;;) {
        CopyStep step = nextCopyStep(reader);
        switch (step.event) {
            case CopyEvent::line: handleLine(step.text, batch); break;
            case CopyEvent::comment: break;
            case CopyEvent::endMark:
            case CopyEvent::dashLine: endRun();
            case CopyEvent::lineWithoutEnd: raiseRunError(runError::badArgument, site::lineWithoutEnd);
            case CopyEvent::commentWithoutEnd: raiseRunError(runError::badArgument, site::commentWithoutEnd);
        }
    }
}

}  // namespace nubo
