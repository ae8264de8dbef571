// Holds a file the way another program would, then runs a command line and
// passes on its exit code, for the Windows end-to-end tests:
//
//   nubo_hold.exe FILE share COMMAND LINE   FILE open, shared with nobody
//
// (A locked range would be the other case, but Wine does not hold reads and
// writes to locks, so the fake system tests that one.)
#include <windows.h>

#include <string>

#include "platform/win32_command_line.h"

namespace {

// Splits one blank-separated word off the front of a command line.
const char* skipWord(const char* line, std::string* word) {
    while (*line == ' ' || *line == '\t') ++line;
    const char* start = line;
    while (*line != 0 && *line != ' ' && *line != '\t') ++line;
    if (word != nullptr) word->assign(start, line);
    while (*line == ' ' || *line == '\t') ++line;
    return line;
}

}  // namespace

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
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child{};
    if (!::CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &child))
        return 122;
    ::WaitForSingleObject(child.hProcess, INFINITE);
    DWORD code = 123;
    ::GetExitCodeProcess(child.hProcess, &code);
    ::CloseHandle(held);
    return static_cast<int>(code);
}
