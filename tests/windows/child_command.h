// What the Windows test helpers share: their own command line split into
// words, and the command line they start and wait for.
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

// Runs the command line, handles inherited, and gives its exit code (122: it
// could not be started).
inline int runCommand(std::string command, STARTUPINFOA& startup) {
    PROCESS_INFORMATION child{};
    if (!::CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &child))
        return 122;
    ::WaitForSingleObject(child.hProcess, INFINITE);
    DWORD code = 123;
    ::GetExitCodeProcess(child.hProcess, &code);
    return static_cast<int>(code);
}

}  // namespace nubo::testing
