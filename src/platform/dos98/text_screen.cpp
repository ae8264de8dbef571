// The text screen (DOS/PC-98): NUBO's line output goes straight into the
// text VRAM at our own cursor, which the CRT BIOS shows; the console driver's
// cursor is brought to ours before anything else writes through the driver.
#include <cstdint>

#include "platform/dos98/console.h"
#include "platform/dos98/real_mode.h"
#include "platform/platform.h"

namespace nubo::platform {
namespace {

using namespace dos98;

constexpr std::uint16_t textCodes = 0xA000;
constexpr std::uint16_t textAttributes = 0xA200;
constexpr std::uint16_t white = 0x00E1;  // white, shown
constexpr std::uint16_t blank = 0x0020;
constexpr std::uint8_t columns = 80;
constexpr std::uint16_t rightHalf = 0x0080;  // the right cell of a double-byte character
// The console driver keeps its cursor in the MS-DOS work area (0-based).
constexpr std::uint16_t workArea = 0x0060, driverRow = 0x0110, driverColumn = 0x011C;

// The cursor as this layer last put it (1-based), and the screen's lines.
std::uint8_t cursorRow = 1, cursorColumn = 1, screenLines = 25;
// The console driver's own cursor lags behind our text VRAM output.
bool consoleCursorBehind;

std::uint16_t cellOffset(std::uint8_t row, std::uint8_t column) {
    return static_cast<std::uint16_t>(((row - 1) * columns + (column - 1)) * 2);
}

void showCursor() {
    std::uint8_t column = cursorColumn > columns ? columns : cursorColumn;
    bios18(0x1300, cellOffset(cursorRow, column));  // cursor position
}

void putCell(std::uint8_t row, std::uint8_t column, std::uint16_t code) {
    poke<std::uint16_t>(textCodes, cellOffset(row, column), code);
    poke<std::uint16_t>(textAttributes, cellOffset(row, column), white);
}

// The text VRAM cell of a Shift-JIS pair: the JIS row (less 20h) in the low
// byte, the JIS cell in the high byte.
std::uint16_t jisCell(std::uint8_t lead, std::uint8_t trail) {
    unsigned first = lead <= 0x9F ? lead - 0x71u : lead - 0xB1u;
    first = first * 2 + 1;
    if (trail > 0x7F) --trail;
    unsigned second;
    if (trail >= 0x9E) {
        second = trail - 0x7Du;
        ++first;
    } else {
        second = trail - 0x1Fu;
    }
    return static_cast<std::uint16_t>((second & 0xFF) << 8 | ((first - 0x20) & 0xFF));
}

// Rows 2 to L-1 move up one row; row L-1 becomes blank. Row L is not touched.
void scrollTextArea() {
    std::uint16_t last = static_cast<std::uint16_t>(screenLines - 1);
    std::uint16_t words = static_cast<std::uint16_t>((last - 1) * columns);
    for (std::uint16_t plane : {textCodes, textAttributes}) {
        std::uint16_t from = columns * 2, to = 0, count = words;
        asm volatile(
            "pushw %%ds\n\tpushw %%es\n\tmovw %3, %%ds\n\tmovw %3, %%es\n\tcld\n\trep movsw\n\tpopw %%es\n\tpopw %%ds"
            : "+S"(from), "+D"(to), "+c"(count)
            : "r"(plane)
            : "memory");
    }
    for (std::uint8_t column = 1; column <= columns; ++column) putCell(static_cast<std::uint8_t>(last), column, blank);
}

}  // namespace

Cursor readCursor() {
    screenLines = (bios18(0x0B00) & 0x01) != 0 ? 20 : 25;  // CRT mode: bit 0 is the 20-line mode
    cursorRow = static_cast<std::uint8_t>(peek<std::uint8_t>(workArea, driverRow) + 1);
    cursorColumn = static_cast<std::uint8_t>(peek<std::uint8_t>(workArea, driverColumn) + 1);
    if (cursorRow > screenLines) cursorRow = screenLines;
    if (cursorColumn > columns) cursorColumn = columns;
    consoleCursorBehind = false;
    return Cursor{cursorRow, cursorColumn, screenLines};
}

void showCharacter(Bytes character) {
    if (character.size() == 2) {
        std::uint16_t cell = jisCell(character[0], character[1]);
        putCell(cursorRow, cursorColumn, cell);
        if (cursorColumn < columns) putCell(cursorRow, static_cast<std::uint8_t>(cursorColumn + 1), cell | rightHalf);
        cursorColumn = static_cast<std::uint8_t>(cursorColumn + 2);
    } else if (character.size() == 1) {
        putCell(cursorRow, cursorColumn, character[0]);
        ++cursorColumn;
    }
    consoleCursorBehind = true;
    showCursor();
}

void showLineBreak(bool scroll) {
    if (scroll)
        scrollTextArea();
    else
        ++cursorRow;
    cursorColumn = 1;
    consoleCursorBehind = true;
    showCursor();
}

void placeCursor(std::uint8_t row, std::uint8_t column) {
    consoleDriver::placeCursor(row, column);
    cursorRow = row;
    cursorColumn = column;
    consoleCursorBehind = false;
}

void writeDirect(Bytes bytes) {
    // The console driver writes at its own cursor: bring it to ours first.
    if (consoleCursorBehind && consoleDriver::isConsole(1)) {
        consoleDriver::placeCursor(cursorRow, cursorColumn > columns ? columns : cursorColumn);
        consoleCursorBehind = false;
    }
    for (std::uint8_t byte : bytes) consoleDriver::directByte(byte);
}

void setLineCount(std::uint8_t lineCount) {
    consoleDriver::write(lineCount == 20 ? "\x1b[>3h" : "\x1b[>3l");
    screenLines = lineCount;
}

}  // namespace nubo::platform
