// VLOAD.COM [NAME], test-only: puts a whole text screen from NAME (VRAM.BIN:
// 4000 bytes of character codes for A000:0000, 4000 of attributes for
// A200:0000), turns the cursor off and waits for a key, so that a screen
// picture can be taken of exactly those cells.
#include "dos.h"

namespace {
constexpr std::uint16_t cells = 80 * 25 * 2;
std::uint8_t image[cells * 2];
}  // namespace

extern "C" [[noreturn]] void dos98Main() {
    using namespace tool;
    const char* name = commandTail();
    Registers opened = dos(0x3D00, 0, 0, offsetOf(*name != 0 ? name : "VRAM.BIN"));
    if (opened.carry) exitWith(1);
    Registers read = dos(0x3F00, opened.ax, sizeof image, offsetOf(image));
    dos(0x3E00, opened.ax);
    if (read.carry || read.ax != sizeof image) exitWith(1);
    for (std::uint16_t i = 0; i < cells; ++i) {
        poke<std::uint8_t>(0xA000, i, image[i]);
        poke<std::uint8_t>(0xA200, i, image[cells + i]);
    }
    bios18(0x1200);  // cursor off
    bios18(0x0000);  // wait for a key
    exitWith(0);
}
