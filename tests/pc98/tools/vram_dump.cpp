// VDUMP.COM [NAME], test-only: writes the text screen to NAME (VRAM.BIN): 4096 bytes of
// character codes (A000:0000), 4096 of attributes (A200:0000), then the
// console driver's work bytes 0060:0110 to 0060:011F (cursor row at +0,
// cursor column at +0Ch) and the CRT mode byte (INT 18h AH=0Bh).
#include "dos.h"

namespace {
std::uint8_t image[4096 * 2 + 17];
}

extern "C" [[noreturn]] void dos98Main() {
    using namespace tool;
    for (std::uint16_t i = 0; i < 4096; ++i) {
        image[i] = peek<std::uint8_t>(0xA000, i);
        image[4096 + i] = peek<std::uint8_t>(0xA200, i);
    }
    for (std::uint16_t i = 0; i < 16; ++i)
        image[8192 + i] = peek<std::uint8_t>(0x60, static_cast<std::uint16_t>(0x110 + i));
    image[8208] = static_cast<std::uint8_t>(bios18(0x0B00));
    const char* name = commandTail();
    exitWith(writeWholeFile(*name != 0 ? name : "VRAM.BIN", image, sizeof image) ? 0 : 1);
}
