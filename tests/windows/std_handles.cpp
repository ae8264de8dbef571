// Missing standard handles, for the Windows end-to-end tests:
//
//   nubo_std_handles.exe in|out|err COMMAND LINE
//       starts the command line without that standard handle (the other two
//       are this program's own) and passes on its exit code;
//   nubo_std_handles.exe show
//       as a command of NUBO's: opens a file through the C library and writes
//       to handles.txt the descriptor it got and the kinds of its own three
//       standard handles (a C library gives a missing one's descriptor to the
//       next file it opens).
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <string>

#include "command_words.h"
#include "platform/win32/command_line.h"

namespace {

using nubo::testing::skipWord;

const char* kindOf(DWORD which) {
    HANDLE handle = ::GetStdHandle(which);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return "none";
    switch (::GetFileType(handle)) {
        case FILE_TYPE_CHAR: return "char";
        case FILE_TYPE_DISK: return "disk";
        case FILE_TYPE_PIPE: return "pipe";
        default: return "unknown";
    }
}

int show() {
    int fd = ::_open("opened.txt", _O_CREAT | _O_WRONLY | _O_BINARY, 0666);
    char text[64];
    int n = std::snprintf(text, sizeof text, "%d %s %s %s", fd, kindOf(STD_INPUT_HANDLE), kindOf(STD_OUTPUT_HANDLE),
                          kindOf(STD_ERROR_HANDLE));
    HANDLE file =
        ::CreateFileA("handles.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    ::WriteFile(file, text, static_cast<DWORD>(n), &written, nullptr);
    ::CloseHandle(file);
    return 0;
}

}  // namespace

int main() {
    std::string which;
    const char* line = skipWord(nubo::platform::behindProgramName(::GetCommandLineA()), &which);
    if (which == "show") return show();
    STARTUPINFOA startup{};
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = which == "in" ? nullptr : ::GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = which == "out" ? nullptr : ::GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = which == "err" ? nullptr : ::GetStdHandle(STD_ERROR_HANDLE);
    return nubo::testing::runAndWait(line, startup);
}
