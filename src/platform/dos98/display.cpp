#include "platform/dos98/display.h"

#include <cstdint>

#include "platform/dos98/console.h"
#include "platform/dos98/real_mode.h"
#include "platform/platform.h"

namespace nubo::platform {
namespace display {
namespace {

using namespace dos98;

constexpr std::uint8_t firstLioVector = 0xA0;
constexpr std::uint8_t lioVectorCount = 16;
constexpr char keyLineHidden[] = "\x1b[>1h";
constexpr char keyLineShown[] = "\x1b[>1l";

// The vectors A0h-AFh as found, and whether the ROM has the graphics BIOS.
std::uint32_t foundLio[lioVectorCount];
bool lioPresent;

// 16 colours where both bits are set in the BIOS work area's byte at 054Ch.
constexpr std::uint16_t graphicsByte = 0x054C;
constexpr std::uint8_t sixteenColourBits = 0x05;

bool sixteenColours() { return (peek<std::uint8_t>(0, graphicsByte) & sixteenColourBits) == sixteenColourBits; }

void setOwnPalette() {
    // Every entry n at colour n (8 digital, or 16 analog colours), then entry 0 black.
    lio<0xA3>({0, 0, 0, 7, static_cast<std::uint8_t>(sixteenColours() ? 1 : 0)});  // GCOLOR1
    lio<0xA4>({0, 0, 0});                                                          // GCOLOR2
}

}  // namespace

void findGraphicsVectors() {
    lioPresent = lioTableFound();
    for (std::uint8_t i = 0; i < lioVectorCount; ++i)
        foundLio[i] = readVector(static_cast<std::uint8_t>(firstLioVector + i));
}

void takeGraphicsVectors() {
    if (lioPresent) takeLio();
}

void giveGraphicsVectorsBack() {
    if (!lioPresent) return;
    for (std::uint8_t i = 0; i < lioVectorCount; ++i)
        setVector(static_cast<std::uint8_t>(firstLioVector + i), foundLio[i]);
}

}  // namespace display

using namespace dos98;

void prepareDisplay() {
    consoleDriver::write(display::keyLineHidden);
    if (!display::lioPresent) return;
    lio<0xA0>({});                                             // GINIT
    lio<0xA1>({3, 0, 0, 0xFF});                                // GSCREEN: 640 x 400 in colour, shown
    display::setOwnPalette();                                  // GCOLOR1, GCOLOR2
    lio<0xA5>({});                                             // GCLS
    lio<0xA7>({0, 0, 0, 0, 0x7F, 0x02, 0x8F, 0x01, 0, 2, 0});  // GLINE (0,0)-(639,399), colour 0, filled box
}

void lendDisplay() {
    consoleDriver::write(display::keyLineShown);
    bios18(0x4100);  // graphics display off
}

void retakeDisplay() {
    consoleDriver::write(display::keyLineHidden);
    if (display::lioPresent) display::setOwnPalette();
    bios18(0x4000);  // graphics display on
}

void restoreDisplay() {
    if (display::lioPresent) lio<0xA5>({});  // GCLS
    bios18(0x4100);                          // graphics display off
    bios18(0x1100);                          // cursor display on
    consoleDriver::write(display::keyLineShown);
}

}  // namespace nubo::platform
