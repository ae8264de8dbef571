// Test-only: what the emulator tests' helper programs share beyond NUBO's
// real-mode primitives (tiny model, g++ -m16, linked with NUBO.COM's
// start-up code).
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/dos98/real_mode.h"

namespace tool {

using namespace nubo::dos98;

// The command tail after the program's name, without leading blanks; ended by 0.
inline char* commandTail() {
    static char text[128];
    std::uint8_t count = peek<std::uint8_t>(ourSegment(), 0x80);
    std::size_t n = 0, i = 0;
    while (i < count && peek<std::uint8_t>(ourSegment(), static_cast<std::uint16_t>(0x81 + i)) == ' ') ++i;
    for (; i < count && n < sizeof text - 1; ++i)
        text[n++] = static_cast<char>(peek<std::uint8_t>(ourSegment(), static_cast<std::uint16_t>(0x81 + i)));
    text[n] = 0;
    return text;
}

// A new file with these bytes; false when it cannot be written.
inline bool writeWholeFile(const char* name, const void* bytes, std::uint16_t count) {
    Registers created = dos(0x3C00, 0, 0, offsetOf(name));
    if (created.carry) return false;
    Registers written = dos(0x4000, created.ax, count, offsetOf(bytes));
    dos(0x3E00, created.ax);
    return !written.carry && written.ax == count;
}

[[noreturn]] inline void exitWith(std::uint8_t code) {
    dos(static_cast<std::uint16_t>(0x4C00 | code));
    __builtin_unreachable();
}

}  // namespace tool
