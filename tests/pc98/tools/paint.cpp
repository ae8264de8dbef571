// PAINT.COM, test-only: fills the graphics screen with blue (colour 1)
// through the graphics BIOS and leaves it shown, so that a screen check can
// tell whether NUBO made it black. Points the vectors A0h-AFh at the ROM's
// graphics BIOS first, from the ROM's table at F990:0000, as NUBO does.
#include "dos.h"

extern "C" [[noreturn]] void dos98Main() {
    using namespace tool;
    if (!lioTableFound()) exitWith(1);
    takeLio();
    lio<0xA0>({});               // GINIT
    lio<0xA1>({3, 0, 0, 0xFF});  // GSCREEN: 640 x 400 colour, shown
    lio<0xA3>({0, 1, 0, 7, 0});  // GCOLOR1: background blue
    lio<0xA5>({});               // GCLS
    exitWith(0);
}
