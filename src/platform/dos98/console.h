// The console driver of MS-DOS (DOS/PC-98): its escape sequences, its direct
// output and its cursor.
#pragma once

#include <cstdint>

namespace nubo::platform::consoleDriver {

// Straight to the console driver (INT 29h), whatever standard output is.
void write(const char* text);
// One byte through MS-DOS direct console output; it follows redirection.
void directByte(std::uint8_t byte);
// The console driver's cursor to (row, column), through direct output.
void placeCursor(std::uint8_t row, std::uint8_t column);
// Whether the handle is the console device.
bool isConsole(std::uint16_t handle);

}  // namespace nubo::platform::consoleDriver
