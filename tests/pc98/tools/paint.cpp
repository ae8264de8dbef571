// PAINT.COM, test-only: fills the graphics screen with blue (colour 1)
// through the graphics BIOS and leaves it shown, so that a screen check can
// tell whether NUBO made it black. Points the vectors A0h-AFh at the ROM's
// graphics BIOS first, from the ROM's table at F990:0000.
#include "dos.h"

namespace {

alignas(16) std::uint8_t lioArea[0xA20];

template <std::uint8_t Number>
void lio(const std::uint8_t* parameters, std::uint16_t count) {
    for (std::uint16_t i = 0; i < count; ++i) lioArea[0x100 + i] = parameters[i];
    std::uint16_t segment = static_cast<std::uint16_t>(tool::ourSegment() + tool::offsetOf(lioArea) / 16);
    asm volatile("pushal\n\tpushw %%ds\n\tpushw %%es\n\tmovw %%ax, %%ds\n\tint %2\n\tpopw %%es\n\tpopw %%ds\n\tpopal"
                 :
                 : "a"(segment), "b"(0x100), "i"(Number)
                 : "memory", "cc");
}

std::uint16_t romWord(std::uint16_t offset) {
    return static_cast<std::uint16_t>(tool::peekByte(0xF990, offset) | tool::peekByte(0xF990, offset + 1) << 8);
}

}  // namespace

extern "C" [[noreturn]] void dos98Main() {
    std::uint16_t count = romWord(0);
    if (count == 0 || count > 32 || tool::peekByte(0xF990, 4) != 0xA0) tool::exitWith(1);
    for (std::uint16_t i = 0; i < count; ++i) {
        std::uint8_t vector = tool::peekByte(0xF990, static_cast<std::uint16_t>(4 + i * 4));
        std::uint16_t offset = romWord(static_cast<std::uint16_t>(6 + i * 4));
        // INT 21h AH=25h with DS:DX = F990:offset.
        std::uint16_t ax = static_cast<std::uint16_t>(0x2500 | vector);
        std::uint16_t rom = 0xF990;
        asm volatile("pushw %%ds\n\tmovw %2, %%ds\n\tint $0x21\n\tpopw %%ds"
                     : "+a"(ax)
                     : "d"(offset), "r"(rom)
                     : "memory", "cc");
    }
    const std::uint8_t screen[] = {3, 0, 0, 0xFF};   // 640 x 400 colour, shown
    const std::uint8_t colours[] = {0, 1, 0, 7, 0};  // background blue
    lio<0xA0>(nullptr, 0);                           // GINIT
    lio<0xA1>(screen, sizeof screen);                // GSCREEN
    lio<0xA3>(colours, sizeof colours);              // GCOLOR1
    lio<0xA5>(nullptr, 0);                           // GCLS
    tool::exitWith(0);
}
