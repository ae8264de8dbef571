/*
 * Console output by three routes: INT 29h, MS-DOS direct output one byte at a time, and a write to
 * handle 1. Cursor moves are sent as escape sequences over the second.
 */
#include "platform/dos98/console.h"

#include "platform/dos98/real_mode.h"
#include "platform/platform.h"

namespace nubo::platform {
namespace consoleDriver {

using namespace dos98;

void write(const char* text) {
    for (; *text != 0; ++text) consoleByte(static_cast<std::uint8_t>(*text));
}

void directByte(std::uint8_t byte) {
    if (byte == 0xFF)
        dos(0x0200, 0, 0, byte);  // 06h would read a key for FFh
    else
        dos(0x0600, 0, 0, byte);
}

namespace {

// Gives 7 as "07"; a hundreds digit is dropped, so values must stay below 100.
void twoDigits(char* into, std::uint8_t value) {
    into[0] = static_cast<char>('0' + value / 10 % 10);
    into[1] = static_cast<char>('0' + value % 10);
}

}  // namespace

// ESC [ rr ; cc H.
void placeCursor(std::uint8_t row, std::uint8_t column) {
    char text[] = "\x1b[00;00H";
    twoDigits(text + 2, row);
    twoDigits(text + 5, column);
    for (const char* c = text; *c != 0; ++c) directByte(static_cast<std::uint8_t>(*c));
}

bool isConsole(std::uint16_t handle) {
    Registers r = dos(0x4400, handle);
    // The low bits have this meaning only with bit 7 set; for a file they hold the drive number.
    return !r.carry && (r.dx & 0x80) != 0 && (r.dx & 0x03) != 0;  // a device, and standard input or output
}

}  // namespace consoleDriver

using namespace dos98;

bool standardInputIsConsole() { return consoleDriver::isConsole(0); }
bool standardOutputIsConsole() { return consoleDriver::isConsole(1); }

void writeStandardOutput(Bytes bytes) {
    // A write of 0 bytes would cut or extend a redirected file at its position.
    if (!bytes.empty()) dos(0x4000, 1, static_cast<std::uint16_t>(bytes.size()), offsetOf(bytes.data()));
}

}  // namespace nubo::platform
