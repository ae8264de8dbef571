// The program's own lines on the console, and the screen around the run.
#pragma once

#include <cstdint>

#include "base/bytes.h"

namespace nubo {

struct ConsoleState {
    std::uint8_t row;        // 1-based text row of the output position
    std::uint8_t column;     // 1..81; 81 once the last character filled column 80
    std::uint8_t lineCount;  // lines of the screen, found at start (20 or 25)
    bool outputIsConsole;
    bool inputIsConsole;
    bool holdingLead;  // a Shift-JIS lead byte waits for its second byte
    std::uint8_t heldLead;
};

constexpr std::uint8_t screenColumns = 80;

const ConsoleState& consoleState();

void prepareScreen();
void printLine(Bytes text);
// Around a command of a "-S" line.
void releaseScreen();
void retakeScreen();
// At the end of the run.
void restoreScreen();

// The error report writes its own line breaks (CR LF, straight to the console)
// past the line output: each moves the output position to column 1 of the
// next row (staying on the last text row, where the console scrolls by
// itself), so that the cursor put back at the end stands below the report.
void reportLineBreak();

}  // namespace nubo
