// The user's editor on Windows: %VISUAL%, else %EDITOR%, else notepad, run
// through the command interpreter on a copy in a private folder under the
// user's temporary folder.
#include <windows.h>

#include <cstdlib>

#include "check/check_system.h"
#include "check/win32_error.h"

namespace nubo::check {

std::string editorCommand() {
    for (const char* name : {"VISUAL", "EDITOR"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && value[0] != 0) return value;
    }
    return "notepad";
}

namespace {

// nubocheck waits out the interrupt key; the editor, which has the console
// too, gets it (a handler, unlike the ignoring flag, is not inherited).
BOOL WINAPI waitOutInterrupt(DWORD) { return TRUE; }

}  // namespace

std::string runEditor(const std::string& command, const std::string& file) {
    const char* comspec = std::getenv("ComSpec");
    std::string interpreter = comspec != nullptr && comspec[0] != 0 ? comspec : "cmd.exe";
    // /s: the line between the outer quotes is taken as it is.
    std::string line = "\"" + interpreter + "\" /s /c \"" + command + " \"" + file + "\"\"";
    STARTUPINFOA start{};
    start.cb = sizeof start;
    PROCESS_INFORMATION child{};
    ::SetConsoleCtrlHandler(waitOutInterrupt, TRUE);
    if (!::CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start, &child)) {
        DWORD code = ::GetLastError();
        ::SetConsoleCtrlHandler(waitOutInterrupt, FALSE);
        return "cannot start it: " + windowsErrorText(code);
    }
    ::WaitForSingleObject(child.hProcess, INFINITE);
    DWORD status = 0;
    ::GetExitCodeProcess(child.hProcess, &status);
    ::CloseHandle(child.hThread);
    ::CloseHandle(child.hProcess);
    ::SetConsoleCtrlHandler(waitOutInterrupt, FALSE);
    if (status != 0) return "it ended with exit status " + std::to_string(status);
    return {};
}

PrivateCopy::PrivateCopy(const std::string& name) {
    char temp[MAX_PATH + 1];
    DWORD length = ::GetTempPathA(sizeof temp, temp);
    if (length == 0 || length > MAX_PATH) {
        why_ = windowsErrorText(::GetLastError());
        return;
    }
    // The user's temporary folder is theirs alone; a folder of a new name in it.
    for (unsigned attempt = 0; attempt < 100 && folder_.empty(); ++attempt) {
        std::string folder = std::string(temp, length) + "nubocheck-" + std::to_string(::GetCurrentProcessId()) + "-" +
                             std::to_string(::GetTickCount() + attempt);
        if (::CreateDirectoryA(folder.c_str(), nullptr))
            folder_ = folder;
        else if (::GetLastError() != ERROR_ALREADY_EXISTS)
            break;
    }
    if (folder_.empty()) {
        why_ = windowsErrorText(::GetLastError());
        return;
    }
    std::size_t slash = name.find_last_of("/\\:");
    path_ = folder_ + "\\" + (slash == std::string::npos ? name : name.substr(slash + 1)) + ".txt";
}

PrivateCopy::~PrivateCopy() {
    if (kept_) return;
    if (!path_.empty()) ::DeleteFileA(path_.c_str());
    if (!folder_.empty()) ::RemoveDirectoryA(folder_.c_str());
}

bool PrivateCopy::write(const std::string& text) {
    ::DeleteFileA(path_.c_str());
    HANDLE file = ::CreateFileA(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        why_ = windowsErrorText(::GetLastError());
        return false;
    }
    DWORD done = 0;
    bool ok = ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &done, nullptr) && done == text.size();
    DWORD code = ok ? 0 : ::GetLastError();
    ok = ::CloseHandle(file) && ok;
    if (!ok) why_ = windowsErrorText(code != 0 ? code : ::GetLastError());
    return ok;
}

}  // namespace nubo::check
