// Windows (cross-built with mingw-w64, statically linked): start and end,
// the command tail, the date. Ctrl-C and Ctrl-Break are ignored by NUBO
// itself for the run and reach a running command as usual; no system message
// box ever asks about a failing drive. The other services, each in a file of
// its own: files (win32_files.cpp) and their faults (win32_faults.cpp), the
// console (win32_console.cpp), the keyboard (win32_keys.cpp), the command
// interpreter (win32_command.cpp).
#include <windows.h>

#include <cstdint>

#include "app/run_sequence.h"
#include "platform/platform.h"
#include "platform/win32_command_line.h"
#include "platform/win32_console.h"

namespace nubo::platform {
namespace {

UINT foundErrorMode;
bool handlerInstalled;

// Ctrl-C and Ctrl-Break do nothing to NUBO. A handler, unlike the console's
// "ignore Ctrl-C" flag, is not inherited: a running command gets them as usual.
BOOL WINAPI ignoreBreak(DWORD event) { return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? TRUE : FALSE; }

}  // namespace

StartStatus startUp() {
    foundErrorMode = ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    handlerInstalled = ::SetConsoleCtrlHandler(ignoreBreak, TRUE) != 0;
    return StartStatus::ok;
}

void giveBack() {
    console::flush();
    if (handlerInstalled) ::SetConsoleCtrlHandler(ignoreBreak, FALSE);
    handlerInstalled = false;
    ::SetErrorMode(foundErrorMode);
}

void exitProcess(std::uint8_t code) {
    console::flush();
    ::ExitProcess(code);
}

Bytes commandTail() {
    // The command line behind the program's name, as DOS would have handed it over.
    static std::uint8_t tail[127];
    const char* line = behindProgramName(::GetCommandLineA());
    std::size_t size = 0;
    while (line[size] != 0 && size < sizeof tail - 1) {
        tail[size] = static_cast<std::uint8_t>(line[size]);
        ++size;
    }
    tail[size++] = '\r';
    return Bytes(tail, size);
}

Today readToday() {
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    return Today{now.wYear, static_cast<std::uint8_t>(now.wMonth), static_cast<std::uint8_t>(now.wDay),
                 static_cast<std::uint8_t>(now.wDayOfWeek)};
}

}  // namespace nubo::platform

int main() { nubo::run(); }
