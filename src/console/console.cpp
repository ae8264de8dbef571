/*
 * Writes the program's lines and keeps its own count of the output position, from which the cursor
 * is placed before a command and at the end. prepareScreen comes first, as it fills the state the
 * others rely on. On a console, text passes byte by byte through showByte, which wraps it;
 * redirected text goes out unchanged. retakeScreen reads the cursor anew, since a command may have
 * moved it.
 */
#include "console/console.h"

#include "platform/platform.h"

namespace nubo {
namespace {

ConsoleState state;

// The text area is rows 1 to L-1; the key line's row L is never written.
std::uint8_t lastTextRow() { return static_cast<std::uint8_t>(state.lineCount - 1); }

void takeCursor() {
    platform::Cursor cursor = platform::readCursor();
    state.lineCount = cursor.lineCount;
    // A cursor on the key line is counted one row higher: with 25 lines, row 25 becomes 24.
    state.row = cursor.row < lastTextRow() ? cursor.row : lastTextRow();
    if (state.row < 1) state.row = 1;
    state.column = cursor.column < 1 ? 1 : cursor.column;
}

void lineBreak() {
    if (!state.outputIsConsole) {
        platform::writeStandardOutput(bytesOf("\r\n"));
        return;
    }
    state.column = 1;
    // On the last text row the row number stays and the platform is told to scroll: with 25 lines,
    // row 23 moves on to 24, but 24 stays 24.
    bool scroll = state.row >= lastTextRow();
    if (!scroll) ++state.row;
    platform::showLineBreak(scroll);
}

void showByte(std::uint8_t byte) {
    if (state.holdingLead) {
        state.holdingLead = false;
        // A double-byte character is never split over two rows.
        if (state.column + 1 > screenColumns) lineBreak();
        const std::uint8_t pair[2] = {state.heldLead, byte};
        platform::showCharacter(Bytes(pair, 2));
        state.column = static_cast<std::uint8_t>(state.column + 2);
        return;
    }
    if (isLeadByte(byte)) {
        state.holdingLead = true;
        state.heldLead = byte;
        return;
    }
    // The wrap waits for the next character. A line of exactly 80 characters thus ends with one
    // line break, not two.
    if (state.column > screenColumns) lineBreak();
    platform::showCharacter(Bytes(&byte, 1));
    ++state.column;
}

// Column 81 exists only in the count, so the cursor is placed at 80 instead.
std::uint8_t shownColumn() { return state.column > screenColumns ? screenColumns : state.column; }

}  // namespace

const ConsoleState& consoleState() { return state; }

void prepareScreen() {
    state = ConsoleState{};
    state.row = 1;
    state.column = 1;
    state.lineCount = 25;
    state.outputIsConsole = platform::standardOutputIsConsole();
    state.inputIsConsole = platform::standardInputIsConsole();
    if (state.outputIsConsole) takeCursor();
    platform::prepareDisplay();
}

void printLine(Bytes text) {
    if (!state.outputIsConsole) {
        // Redirected: the bytes as they are, the line ended by CR LF.
        platform::writeStandardOutput(text);
        lineBreak();
        return;
    }
    if (state.column > screenColumns) lineBreak();
    for (std::uint8_t byte : text) showByte(byte);
    // A lead byte at the end of the text is dropped here; otherwise it would pair with the first
    // byte of the next line.
    state.holdingLead = false;
    lineBreak();
}

void releaseScreen() {
    if (state.outputIsConsole) platform::placeCursor(state.row, shownColumn());
    platform::lendDisplay();
}

void retakeScreen() {
    platform::retakeDisplay();
    if (!state.outputIsConsole) return;
    // Saved first, because takeCursor overwrites the line count with the one the command left.
    std::uint8_t lines = state.lineCount;
    takeCursor();
    if (state.lineCount != lines) {
        // The command switched the screen's line count: switch it back.
        state.lineCount = lines;
        platform::setLineCount(lines);
        state.row = 1;
        state.column = 1;
    }
}

void restoreScreen() {
    if (state.outputIsConsole) platform::placeCursor(state.row, state.column);
    platform::restoreDisplay();
}

void reportLineBreak() {
    platform::writeDirect(bytesOf("\r\n"));
    if (!state.outputIsConsole) return;
    state.column = 1;
    if (state.row < lastTextRow()) ++state.row;
}

}  // namespace nubo
