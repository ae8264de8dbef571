// L20.COM, test-only: switches the text screen to 20 lines as the system's
// own line-count key does (CRT BIOS mode bit 0, and the console driver's
// line-mode byte 0060:0113), because the emulator's console driver does not
// take the escape sequence for it.
#include "dos.h"

extern "C" [[noreturn]] void dos98Main() {
    using namespace tool;
    std::uint16_t mode = bios18(0x0B00);                                // CRT mode sense
    bios18(static_cast<std::uint16_t>(0x0A00 | (mode & 0xFF) | 0x01));  // CRT mode set: 20 lines
    bios18(0x1100);                                                     // cursor shown again
    poke<std::uint8_t>(0x60, 0x113, 0);                                 // the console driver's line mode
    exitWith(0);
}
