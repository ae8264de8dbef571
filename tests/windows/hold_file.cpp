// Holds a file the way another program would, then runs a command line and
// passes on its exit code, for the Windows end-to-end tests:
//
//   nubo_hold.exe FILE share COMMAND LINE   FILE open, shared with nobody
//
// (A locked range would be the other case, but Wine does not hold reads and
// writes to locks, so the fake system tests that one.)
#include <windows.h>

#include <string>

#include "command_words.h"
#include "platform/win32/command_line.h"

using nubo::testing::skipWord;

int main() {
    std::string file, mode;
    const char* line = skipWord(nubo::platform::behindProgramName(::GetCommandLineA()), &file);
    line = skipWord(line, &mode);
    std::string command = line;

    HANDLE held = ::CreateFileA(file.c_str(), GENERIC_READ | GENERIC_WRITE,
                                mode == "share" ? 0 : FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (held == INVALID_HANDLE_VALUE) return 120;

    STARTUPINFOA startup{};
    int code = nubo::testing::runAndWait(command, startup);
    ::CloseHandle(held);
    return code;
}
