// The user's editor on Windows: %VISUAL%, else %EDITOR%, else notepad, run
// through the command interpreter on a copy in a private folder under the
// user's temporary folder.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>

#include "check/platform/editor.h"
#include "check/platform/win32/wide_text.h"

namespace nubo::check {

namespace {

std::string environment(const wchar_t* name) {
    const wchar_t* value = ::_wgetenv(name);
    return value == nullptr ? std::string() : utf8Text(value, std::wcslen(value));
}

}  // namespace

std::string editorCommand() {
    for (const wchar_t* name : {L"VISUAL", L"EDITOR"})
        if (std::string value = environment(name); !value.empty()) return value;
    return "notepad";
}

namespace {

// nubocheck waits out the interrupt key; the editor, which has the console
// too, gets it (a handler, unlike the ignoring flag, is not inherited).
BOOL WINAPI waitOutInterrupt(DWORD) { return TRUE; }

}  // namespace

std::string runEditor(const std::string& command, const std::string& file) {
    std::string interpreter = environment(L"ComSpec");
    if (interpreter.empty()) interpreter = "cmd.exe";
    // /s: the line between the outer quotes is taken as it is.
    std::wstring line = wideText("\"" + interpreter + "\" /s /c \"" + command + " \"" + file + "\"\"");
    STARTUPINFOW start{};
    start.cb = sizeof start;
    PROCESS_INFORMATION child{};
    ::SetConsoleCtrlHandler(waitOutInterrupt, TRUE);
    if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start, &child)) {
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

// A console closed or a logoff ends the process whatever a handler does: nothing is held.
void holdEndingSignals() {}
int endingSignal() { return 0; }
void endBySignal(int) { std::exit(2); }

bool readAnswer(std::string& line) {
    line.clear();
    for (int c = std::getchar(); c != EOF; c = std::getchar()) {
        if (c == '\n') return true;
        line += static_cast<char>(c);
    }
    return !line.empty();
}

PrivateCopy::PrivateCopy(const std::string& name) {
    wchar_t temp[MAX_PATH + 1];
    DWORD length = ::GetTempPathW(sizeof temp / sizeof temp[0], temp);
    if (length == 0 || length > MAX_PATH) {
        why_ = windowsErrorText(::GetLastError());
        return;
    }
    // The user's temporary folder is theirs alone; a folder of a new name in it.
    for (unsigned attempt = 0; attempt < 100 && folder_.empty(); ++attempt) {
        std::string folder = utf8Text(temp, length) + "nubocheck-" + std::to_string(::GetCurrentProcessId()) + "-" +
                             std::to_string(::GetTickCount() + attempt);
        if (::CreateDirectoryW(wideText(folder).c_str(), nullptr))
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
    if (!kept_) remove();
}

void PrivateCopy::remove() {
    if (!path_.empty()) ::DeleteFileW(wideText(path_).c_str());
    if (!folder_.empty()) ::RemoveDirectoryW(wideText(folder_).c_str());
    path_.clear();
    folder_.clear();
}

bool PrivateCopy::write(const std::string& text) {
    ::DeleteFileW(wideText(path_).c_str());
    HANDLE file =
        ::CreateFileW(wideText(path_).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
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
