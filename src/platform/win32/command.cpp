// The command interpreter on Windows: ComSpec (looked up as Windows looks up
// every environment name, without regard to case), else the system's
// cmd.exe, started as "interpreter /C text".
#include <windows.h>

#include <cstdint>

#include "platform/platform.h"
#include "platform/win32/console.h"

namespace nubo::platform {
namespace {

// The most bytes of a command text that reach the command line.
constexpr std::size_t commandTextLimit = 128;

bool isOutOfMemory(DWORD error) {
    return error == ERROR_NOT_ENOUGH_MEMORY || error == ERROR_OUTOFMEMORY || error == ERROR_COMMITMENT_LIMIT ||
           error == ERROR_NO_SYSTEM_RESOURCES;
}

// The interpreter: ComSpec (any case), else cmd.exe in the system folder.
bool findInterpreter(char* into, DWORD size) {
    // A successful call need not clear the last error, which tells an empty
    // value from a missing one.
    ::SetLastError(ERROR_SUCCESS);
    DWORD n = ::GetEnvironmentVariableA("ComSpec", into, size);
    if (n > 0 && n < size) return true;
    if (n == 0 && ::GetLastError() != ERROR_ENVVAR_NOT_FOUND) {
        into[0] = 0;  // set, but empty
        return true;
    }
    if (n >= size) return false;
    UINT folder = ::GetSystemDirectoryA(into, size);
    const char name[] = "\\cmd.exe";
    if (folder == 0 || folder + sizeof name > size) return false;
    for (std::size_t i = 0; i < sizeof name; ++i) into[folder + i] = name[i];
    return true;
}

}  // namespace

CommandStatus runCommand(Bytes text) {
    static char interpreter[MAX_PATH * 4];
    if (!findInterpreter(interpreter, sizeof interpreter)) return CommandStatus::notStarted;

    // One command line: the interpreter's name in quotes, then " /C " and the
    // text as it is; an empty text starts the interpreter alone. A command
    // line cannot carry a zero byte, so the text ends at its first one.
    static char line[sizeof interpreter + 8 + commandTextLimit];
    std::size_t size = 0;
    bool quote = true;
    for (const char* c = interpreter; *c != 0; ++c) quote = quote && *c != '"';
    if (quote) line[size++] = '"';
    for (const char* c = interpreter; *c != 0; ++c) line[size++] = *c;
    if (quote) line[size++] = '"';
    if (!text.empty()) {
        for (const char* c = " /C "; *c != 0; ++c) line[size++] = *c;
        for (std::size_t i = 0; i < text.size() && i < commandTextLimit && text[i] != 0; ++i)
            line[size++] = static_cast<char>(text[i]);
    }
    line[size] = 0;

    console::flush();
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child{};
    // The child shares NUBO's console and standard handles; NUBO's own files
    // are not inheritable.
    if (!::CreateProcessA(interpreter, line, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &child))
        return isOutOfMemory(::GetLastError()) ? CommandStatus::noMemory : CommandStatus::notStarted;
    ::WaitForSingleObject(child.hProcess, INFINITE);
    ::CloseHandle(child.hThread);
    ::CloseHandle(child.hProcess);
    return CommandStatus::ran;
}

}  // namespace nubo::platform
