// L20.COM, test-only: switches the text screen to 20 lines as the system's
// own line-count key does (CRT BIOS mode bit 0, and the console driver's
// line-mode byte 0060:0113), because the emulator's console driver does not
// take the escape sequence for it.
#include "dos.h"

extern "C" [[noreturn]] void dos98Main() {
    using namespace tool;
    std::uint16_t ax = 0x0B00;  // CRT mode sense
    asm volatile("pushw %%bp\n\tint $0x18\n\tpopw %%bp" : "+a"(ax) : : "bx", "cx", "dx", "si", "di", "memory", "cc");
    ax = static_cast<std::uint16_t>(0x0A00 | (ax & 0xFF) | 0x01);  // CRT mode set: 20 lines
    asm volatile("pushw %%bp\n\tint $0x18\n\tpopw %%bp" : "+a"(ax) : : "bx", "cx", "dx", "si", "di", "memory", "cc");
    ax = 0x1100;  // cursor shown again
    asm volatile("pushw %%bp\n\tint $0x18\n\tpopw %%bp" : "+a"(ax) : : "bx", "cx", "dx", "si", "di", "memory", "cc");
    std::uint16_t segment = 0x60, offset = 0x113;
    asm volatile("movw %0, %%fs\n\tmovb $0, %%fs:(%1)"
                 :
                 : "r"(segment), "r"(static_cast<std::uint32_t>(offset))
                 : "memory");
    exitWith(0);
}
