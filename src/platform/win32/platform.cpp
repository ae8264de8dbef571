// Windows (cross-built with mingw-w64, statically linked): start and end,
// the command tail, the date. Ctrl-C and Ctrl-Break are ignored by NUBO
// itself for the run and reach a running command as usual; no system message
// box ever asks about a failing drive. The other services, each in a file of
// its own: files (files.cpp) and their faults (faults.cpp), the
// console (console.cpp), the keyboard (keys.cpp), the command
// interpreter (command.cpp).
#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "app/run_sequence.h"
#include "platform/platform.h"
#include "platform/win32/command_line.h"
#include "platform/win32/console.h"

namespace nubo::platform {
namespace {

// A command tail holds at most 127 bytes, its CR included, as on DOS.
constexpr std::size_t tailLimit = 127;

UINT foundErrorMode;
bool handlerInstalled;

// Ctrl-C and Ctrl-Break do nothing to NUBO. A handler, unlike the console's
// "ignore Ctrl-C" flag, is not inherited: a running command gets them as usual.
BOOL WINAPI ignoreBreak(DWORD event) { return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? TRUE : FALSE; }

// A standard handle that is missing, or closed by a careless parent, would
// leave its number to the next file opened, NUBO's own or a command's: the
// NUL device takes its place, inheritable like the others.
void fillMissingStandardHandles() {
    for (DWORD which : {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
        HANDLE handle = ::GetStdHandle(which);
        if (handle != nullptr && handle != INVALID_HANDLE_VALUE) {
            // A file, pipe or device (a console too, on every Windows); an
            // unknown kind with an error is no handle of those.
            ::SetLastError(ERROR_SUCCESS);
            if (::GetFileType(handle) != FILE_TYPE_UNKNOWN || ::GetLastError() == ERROR_SUCCESS) continue;
        }
        SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
        HANDLE nul = ::CreateFileA("NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   &inheritable, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (nul != INVALID_HANDLE_VALUE) ::SetStdHandle(which, nul);
    }
}

}  // namespace

StartStatus startUp() {
    fillMissingStandardHandles();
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
    // The command line after the program's name, as DOS would have handed it over.
    static std::uint8_t tail[tailLimit];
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
