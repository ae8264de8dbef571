// MS-DOS on the NEC PC-9800 series (NUBO.COM, tiny model, 386 or later):
// start and end, the command tail, the date. The other services, each in a
// file of its own: files (files.cpp) and their faults
// (faults.cpp), the vectors taken for the run (vectors.cpp), the
// text screen (text_screen.cpp), the console driver (console.cpp),
// the display around the run (display.cpp), the keyboard
// (keyboard.cpp), the command interpreter (command.cpp).
#include <cstddef>
#include <cstdint>

#include "app/run_sequence.h"
#include "platform/dos98/real_mode.h"
#include "platform/dos98/vectors.h"
#include "platform/platform.h"

namespace nubo::platform {
namespace {

using namespace dos98;

// The command tail in our program segment prefix: a count, then the text
// and its CR.
constexpr std::uint16_t tailCountAt = 0x80;
constexpr std::size_t tailLimit = 126;

std::uint8_t tail[tailLimit + 2];
std::size_t tailSize;

}  // namespace

StartStatus startUp() {
    Registers version = dos(0x3000);
    std::uint8_t major = static_cast<std::uint8_t>(version.ax);
    std::uint8_t minor = static_cast<std::uint8_t>(version.ax >> 8);
    dos98Major = major;
    if (major < 2) return StartStatus::silentEnd;
    if (major == 2 && minor < 10) return StartStatus::tooOld;

    std::uint16_t psp = ourSegment();
    tailSize = peek<std::uint8_t>(psp, tailCountAt);
    if (tailSize > tailLimit) tailSize = tailLimit;
    for (std::size_t i = 0; i <= tailSize; ++i)
        tail[i] = peek<std::uint8_t>(psp, static_cast<std::uint16_t>(tailCountAt + 1 + i));
    ++tailSize;  // the CR after the text

    vectors::takeOver();
    return StartStatus::ok;
}

void giveBack() { vectors::giveBack(); }

void exitProcess(std::uint8_t code) {
    vectors::giveBackAtExit();
    if (dos98Major < 2) asm volatile("int $0x20");
    dos(static_cast<std::uint16_t>(0x4C00 | code));
    __builtin_unreachable();
}

Bytes commandTail() { return Bytes(tail, tailSize); }

Today readToday() {
    Registers r = dos(0x2A00);
    return Today{r.cx, static_cast<std::uint8_t>(r.dx >> 8), static_cast<std::uint8_t>(r.dx),
                 static_cast<std::uint8_t>(r.ax)};
}

}  // namespace nubo::platform

// Called by start.S once the processor, memory and data are set up.
extern "C" [[noreturn]] void dos98Main() { nubo::run(); }
