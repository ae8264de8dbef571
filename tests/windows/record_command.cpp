// Stands in for the command interpreter in the Windows end-to-end tests, as
// record-command.sh does on Linux: records the command text that NUBO asked
// for (what follows "/C " on the command line; nothing for the interpreter
// started alone) and what NUBO.BAT held on disk meanwhile. NUBO_RECORD names
// the folder that receives <n>.text and <n>.bat. Exits with 3.
#include <windows.h>

#include <string>

#include "platform/win32/command_line.h"

namespace {

std::string readWhole(const std::string& name, bool& found) {
    // NUBO holds NUBO.BAT open for writing meanwhile.
    HANDLE file = ::CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    found = file != INVALID_HANDLE_VALUE;
    std::string bytes;
    if (!found) return bytes;
    char block[4096];
    DWORD n = 0;
    while (::ReadFile(file, block, sizeof block, &n, nullptr) && n > 0) bytes.append(block, n);
    ::CloseHandle(file);
    return bytes;
}

void writeWhole(const std::string& name, const std::string& bytes) {
    HANDLE file = ::CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) ::ExitProcess(120);
    DWORD n = 0;
    if (!bytes.empty()) ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr);
    ::CloseHandle(file);
}

}  // namespace

int main() {
    char folder[MAX_PATH];
    DWORD size = ::GetEnvironmentVariableA("NUBO_RECORD", folder, sizeof folder);
    if (size == 0 || size >= sizeof folder) return 121;
    std::string record(folder, size);

    int n = 0;
    WIN32_FIND_DATAA found;
    HANDLE search = ::FindFirstFileA((record + "\\*.text").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do ++n;
        while (::FindNextFileA(search, &found));
        ::FindClose(search);
    }

    std::string rest(nubo::platform::behindProgramName(::GetCommandLineA()));
    std::string text;
    if (rest.rfind(" /C ", 0) == 0)
        text = rest.substr(4);
    else if (!rest.empty())
        text = "(unexpected) " + rest;

    std::string base = record + "\\" + std::to_string(n);
    bool batchFound = false;
    std::string batch = readWhole("NUBO.BAT", batchFound);
    if (batchFound) writeWhole(base + ".bat", batch);
    writeWhole(base + ".text", text);
    return 3;
}
