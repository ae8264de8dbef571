// The words of a test program's own command line under Wine, and the
// command it starts.
#pragma once

#include <windows.h>

#include <string>

namespace nubo::testing {

// Splits one blank-separated word off the front of a command line.
inline const char* skipWord(const char* line, std::string* word) {
    while (*line == ' ' || *line == '\t') ++line;
    const char* start = line;
    while (*line != 0 && *line != ' ' && *line != '\t') ++line;
    if (word != nullptr) word->assign(start, line);
    while (*line == ' ' || *line == '\t') ++line;
    return line;
}

// Starts the command line with these standard handles, inherited, and waits
// for it: its exit code, or 122 when it cannot start.
inline int runAndWait(std::string command, STARTUPINFOA& startup) {
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child{};
    if (!::CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &child))
        return 122;
    ::WaitForSingleObject(child.hProcess, INFINITE);
    DWORD code = 123;
    ::GetExitCodeProcess(child.hProcess, &code);
    ::CloseHandle(child.hThread);
    ::CloseHandle(child.hProcess);
    return static_cast<int>(code);
}

}  // namespace nubo::testing
