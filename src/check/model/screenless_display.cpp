// The screen steps of a system with no screen and no console: nothing to
// prepare, lend or restore, a cursor that stays home. Shared by nubocheck's
// recording system and the benchmarks' do-nothing one; what a run writes to
// the console is each one's own.
#include "platform/platform.h"

namespace nubo::platform {

bool standardInputIsConsole() { return false; }
bool standardOutputIsConsole() { return false; }
Cursor readCursor() { return Cursor{1, 1, 25}; }
void placeCursor(std::uint8_t, std::uint8_t) {}

void prepareDisplay() {}
void lendDisplay() {}
void retakeDisplay() {}
void restoreDisplay() {}
void setLineCount(std::uint8_t) {}
void waitForKey() {}

}  // namespace nubo::platform
