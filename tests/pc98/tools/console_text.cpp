// SAY.COM TEXT, test-only: writes TEXT straight to the console driver
// (INT 29h), "\e" standing for ESC; e.g. SAY \e[10;60H puts the cursor at
// row 10, column 60.
#include "dos.h"

extern "C" [[noreturn]] void dos98Main() {
    using namespace tool;
    for (const char* c = commandTail(); *c != 0; ++c) {
        std::uint8_t byte = static_cast<std::uint8_t>(*c);
        if (c[0] == '\\' && c[1] == 'e') {
            byte = 0x1B;
            ++c;
        }
        consoleByte(byte);
    }
    exitWith(0);
}
