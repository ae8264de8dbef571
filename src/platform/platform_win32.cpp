// Windows (cross-built with mingw-w64, statically linked).
//
// Stand-ins for the DOS services: files are plain files of the current
// folder, opened with the Win32 file calls and passed byte for byte; the
// command tail is the process's command line behind the program's name;
// today is the local date; GRPH is the Alt key held, or NUBO_GRPH=1; the
// command interpreter is ComSpec (looked up as Windows looks up every
// environment name, without regard to case), else the system's cmd.exe,
// started as "interpreter /C text"; Ctrl-C and Ctrl-Break are ignored by NUBO
// itself for the run and reach a running command as usual; no system message
// box ever asks about a failing drive.
#include <windows.h>

#include <cstdint>

#include "app/run_sequence.h"
#include "base/bytes.h"
#include "platform/platform.h"
#include "platform/win32_command_line.h"

namespace nubo::platform {
namespace {

// --- Console output ------------------------------------------------------------

// Console output is gathered and written in few system calls; it is flushed
// before anything else can write to the console.
std::uint8_t output[4096];
std::size_t outputUsed;
// A Shift-JIS lead byte held back at a flush until its second byte comes.
std::uint8_t heldLead;
bool holdingLead;

bool isConsoleHandle(HANDLE handle) {
    DWORD mode = 0;
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode) != 0;
}

// Shift-JIS on a console: code page 932 turned into UTF-16 and written with
// the console's wide-character output, whatever code page the console uses.
void writeConsoleText(HANDLE console, const std::uint8_t* bytes, std::size_t count) {
    static WCHAR wide[sizeof output + 2];
    static std::uint8_t text[sizeof output + 2];
    std::size_t size = 0;
    if (holdingLead) text[size++] = heldLead;
    holdingLead = false;
    for (std::size_t i = 0; i < count; ++i) text[size++] = bytes[i];
    // The text must not end inside a double-byte character.
    std::size_t whole = 0;
    while (whole < size) {
        std::size_t length = isLeadByte(text[whole]) ? 2 : 1;
        if (whole + length > size) break;
        whole += length;
    }
    if (whole < size) {
        holdingLead = true;
        heldLead = text[whole];
    }
    if (whole == 0) return;
    int wideCount = ::MultiByteToWideChar(932, 0, reinterpret_cast<const char*>(text), static_cast<int>(whole), wide,
                                          static_cast<int>(sizeof wide / sizeof wide[0]));
    DWORD done = 0;
    for (int at = 0; at < wideCount; at += static_cast<int>(done)) {
        done = 0;
        if (!::WriteConsoleW(console, wide + at, static_cast<DWORD>(wideCount - at), &done, nullptr) || done == 0)
            break;
    }
}

void flushOutput() {
    if (outputUsed == 0) return;
    HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
    if (isConsoleHandle(out)) {
        writeConsoleText(out, output, outputUsed);
    } else {
        // Redirected: the bytes as they are. A failing write goes unnoticed.
        std::size_t done = 0;
        while (done < outputUsed) {
            DWORD n = 0;
            if (!::WriteFile(out, output + done, static_cast<DWORD>(outputUsed - done), &n, nullptr) || n == 0) break;
            done += n;
        }
    }
    outputUsed = 0;
}

void emit(Bytes bytes) {
    for (std::uint8_t byte : bytes) {
        if (outputUsed == sizeof output) flushOutput();
        output[outputUsed++] = byte;
    }
}

// --- Files -----------------------------------------------------------------------

// NUBO holds at most two files at once; FileHandle is an index into this.
HANDLE openFiles[4];

FileHandle keep(HANDLE file) {
    for (int i = 0; i < 4; ++i) {
        if (openFiles[i] == nullptr) {
            openFiles[i] = file;
            return i;
        }
    }
    ::CloseHandle(file);
    return -1;
}

HANDLE handleOf(FileHandle file) {
    return file >= 0 && file < 4 && openFiles[file] != nullptr ? openFiles[file] : INVALID_HANDLE_VALUE;
}

// Not in every SDK's headers.
constexpr DWORD diskQuotaExceeded = 1295;

// One table from the system's error codes to NUBO's fault kinds.
Fault faultFor(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND: return Fault::notFound;
        case ERROR_ACCESS_DENIED:
        case ERROR_INVALID_NAME:
        case ERROR_DIRECTORY:
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
        case ERROR_CANT_ACCESS_FILE:
        case ERROR_INVALID_ACCESS: return Fault::accessDenied;
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_USER_MAPPED_FILE: return Fault::sharingViolation;
        case ERROR_WRITE_PROTECT: return Fault::writeProtected;
        case ERROR_TOO_MANY_OPEN_FILES: return Fault::tooManyOpenFiles;
        case ERROR_HANDLE_DISK_FULL:
        case ERROR_DISK_FULL:
        case diskQuotaExceeded: return Fault::diskFull;
        case ERROR_NOT_READY:
        case ERROR_NO_MEDIA_IN_DRIVE: return Fault::notReady;
        case ERROR_BAD_UNIT:
        case ERROR_DEV_NOT_EXIST: return Fault::unknownUnit;
        case ERROR_NOT_DOS_DISK:
        case ERROR_WRONG_DISK:
        case ERROR_UNRECOGNIZED_MEDIA: return Fault::unknownMedia;
        case ERROR_WRITE_FAULT: return Fault::writeFault;
        case ERROR_SEM_TIMEOUT: return Fault::noResponse;
        case ERROR_OUT_OF_PAPER: return Fault::outOfPaper;
        case ERROR_CRC:
        case ERROR_SEEK:
        case ERROR_SECTOR_NOT_FOUND:
        case ERROR_READ_FAULT:
        case ERROR_GEN_FAILURE:
        case ERROR_IO_DEVICE: return Fault::deviceError;
        default: return Fault::otherFailure;
    }
}

Fault lastFault() { return faultFor(::GetLastError()); }

// A plain file on a disk that may be written: not a folder, not read-only.
bool isWritablePlainFile(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION info;
    if (::GetFileType(file) != FILE_TYPE_DISK || !::GetFileInformationByHandle(file, &info)) return false;
    return (info.dwFileAttributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) == 0;
}

// --- Start and end ---------------------------------------------------------------

UINT foundErrorMode;
bool handlerInstalled;

// Ctrl-C and Ctrl-Break do nothing to NUBO. A handler, unlike the console's
// "ignore Ctrl-C" flag, is not inherited: a running command gets them as usual.
BOOL WINAPI ignoreBreak(DWORD event) { return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? TRUE : FALSE; }

// --- Command interpreter ---------------------------------------------------------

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

// --- Console ---------------------------------------------------------------------

// The line count found at start stays for the whole run: a console window has
// no line-count switch of its own, and a resized window is not one.
std::uint8_t keptLineCount;

bool isModifierKey(WORD key) {
    switch (key) {
        case VK_SHIFT:
        case VK_CONTROL:
        case VK_MENU:
        case VK_CAPITAL:
        case VK_NUMLOCK:
        case VK_SCROLL:
        case VK_LWIN:
        case VK_RWIN: return true;
        default: return false;
    }
}

}  // namespace

StartStatus startUp() {
    foundErrorMode = ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    handlerInstalled = ::SetConsoleCtrlHandler(ignoreBreak, TRUE) != 0;
    return StartStatus::ok;
}

void giveBack() {
    flushOutput();
    if (handlerInstalled) ::SetConsoleCtrlHandler(ignoreBreak, FALSE);
    handlerInstalled = false;
    ::SetErrorMode(foundErrorMode);
}

void exitProcess(std::uint8_t code) {
    flushOutput();
    ::ExitProcess(code);
}

Bytes commandTail() {
    static std::uint8_t tail[127];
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

std::uint8_t senseKeyGroup(std::uint8_t group) {
    if (group != 0x0E) return 0;
    if ((::GetAsyncKeyState(VK_MENU) & 0x8000) != 0) return 0x08;
    char value[4];
    DWORD n = ::GetEnvironmentVariableA("NUBO_GRPH", value, sizeof value);
    return n == 1 && value[0] == '1' ? 0x08 : 0x00;
}

OpenResult openForReading(const char* name) {
    HANDLE file = ::CreateFileA(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {-1, lastFault()};
    if (::GetFileType(file) != FILE_TYPE_DISK) {
        ::CloseHandle(file);
        return {-1, Fault::accessDenied};
    }
    FileHandle kept = keep(file);
    if (kept < 0) return {-1, Fault::tooManyOpenFiles};
    return {kept, Fault::none};
}

Fault createEmpty(const char* name) {
    HANDLE file = ::CreateFileA(name, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return lastFault();
    ::CloseHandle(file);
    return Fault::none;
}

OpenResult openForWriting(const char* name) {
    // Others may read it meanwhile (a command of a "-S" line may look at it);
    // it is cut only at the first write.
    HANDLE file = ::CreateFileA(name, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {-1, lastFault()};
    // The read-only attribute wins even where the open itself was let through.
    if (!isWritablePlainFile(file)) {
        ::CloseHandle(file);
        return {-1, Fault::accessDenied};
    }
    FileHandle kept = keep(file);
    if (kept < 0) return {-1, Fault::tooManyOpenFiles};
    return {kept, Fault::none};
}

std::uint32_t fileLength(FileHandle file) {
    LARGE_INTEGER size;
    if (!::GetFileSizeEx(handleOf(file), &size) || size.QuadPart < 0) return 0;
    return size.QuadPart > 0xFFFFFFFF ? 0xFFFFFFFFu : static_cast<std::uint32_t>(size.QuadPart);
}

TransferResult readFile(FileHandle file, std::uint8_t* into, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
        DWORD n = 0;
        if (!::ReadFile(handleOf(file), into + done, static_cast<DWORD>(count - done), &n, nullptr))
            return {done, lastFault()};
        if (n == 0) break;
        done += n;
    }
    return {done, Fault::none};
}

TransferResult writeFile(FileHandle file, const std::uint8_t* from, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
        DWORD n = 0;
        if (!::WriteFile(handleOf(file), from + done, static_cast<DWORD>(count - done), &n, nullptr))
            return {done, lastFault()};
        if (n == 0) break;  // a short write: the core calls it a full disk
        done += n;
    }
    return {done, Fault::none};
}

Fault cutFile(FileHandle file) {
    if (!::SetEndOfFile(handleOf(file))) return lastFault();
    return Fault::none;
}

Fault closeFile(FileHandle file) {
    HANDLE handle = handleOf(file);
    if (handle == INVALID_HANDLE_VALUE) return Fault::none;
    openFiles[file] = nullptr;
    if (!::CloseHandle(handle)) return lastFault();
    return Fault::none;
}

CommandStatus runCommand(Bytes text) {
    static char interpreter[MAX_PATH * 4];
    if (!findInterpreter(interpreter, sizeof interpreter)) return CommandStatus::notStarted;

    // One command line: the interpreter's name in quotes, then " /C " and the
    // text as it is; an empty text starts the interpreter alone. A command
    // line cannot carry a zero byte, so the text ends at its first one.
    static char line[sizeof interpreter + 8 + 128];
    std::size_t size = 0;
    bool quote = true;
    for (const char* c = interpreter; *c != 0; ++c) quote = quote && *c != '"';
    if (quote) line[size++] = '"';
    for (const char* c = interpreter; *c != 0; ++c) line[size++] = *c;
    if (quote) line[size++] = '"';
    if (!text.empty()) {
        for (const char* c = " /C "; *c != 0; ++c) line[size++] = *c;
        for (std::size_t i = 0; i < text.size() && i < 128 && text[i] != 0; ++i)
            line[size++] = static_cast<char>(text[i]);
    }
    line[size] = 0;

    flushOutput();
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

bool standardInputIsConsole() { return isConsoleHandle(::GetStdHandle(STD_INPUT_HANDLE)); }
bool standardOutputIsConsole() { return isConsoleHandle(::GetStdHandle(STD_OUTPUT_HANDLE)); }

Cursor readCursor() {
    flushOutput();
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!::GetConsoleScreenBufferInfo(::GetStdHandle(STD_OUTPUT_HANDLE), &info)) {
        if (keptLineCount == 0) keptLineCount = 25;
        return Cursor{1, 1, keptLineCount};
    }
    // The window's rows are the text area; there is no key line below them,
    // so the count is one more than the window shows.
    if (keptLineCount == 0) {
        int height = info.srWindow.Bottom - info.srWindow.Top + 1;
        keptLineCount = static_cast<std::uint8_t>(height < 2 ? 3 : height > 254 ? 255 : height + 1);
    }
    int row = info.dwCursorPosition.Y - info.srWindow.Top + 1;
    int column = info.dwCursorPosition.X + 1;
    row = row < 1 ? 1 : row > keptLineCount - 1 ? keptLineCount - 1 : row;
    column = column < 1 ? 1 : column > 81 ? 81 : column;
    return Cursor{static_cast<std::uint8_t>(row), static_cast<std::uint8_t>(column), keptLineCount};
}

void showCharacter(Bytes character) { emit(character); }

// The console itself moves its rows up when the cursor leaves the window.
void showLineBreak(bool) { emit(Bytes(reinterpret_cast<const std::uint8_t*>("\r\n"), 2)); }

// Every character went through the console, so its cursor already stands at
// the output position; moving it again could only go wrong on a window
// narrower than 80 columns.
void placeCursor(std::uint8_t, std::uint8_t) { flushOutput(); }

void writeStandardOutput(Bytes bytes) { emit(bytes); }

void writeDirect(Bytes bytes) { emit(bytes); }

// No graphics screen and no key line: the display steps only keep the output
// in order with whatever else writes to the console.
void prepareDisplay() {}
void lendDisplay() { flushOutput(); }
void retakeDisplay() {}
void restoreDisplay() { flushOutput(); }
void setLineCount(std::uint8_t) {}

void waitForKey() {
    flushOutput();
    HANDLE in = ::GetStdHandle(STD_INPUT_HANDLE);
    // The pause: whatever is typed until it ends, and before, is read and
    // thrown away.
    INPUT_RECORD typed[16];
    DWORD n = 0;
    ULONGLONG end = ::GetTickCount64() + 200;
    for (ULONGLONG now = ::GetTickCount64(); now < end; now = ::GetTickCount64()) {
        if (::WaitForSingleObject(in, static_cast<DWORD>(end - now)) != WAIT_OBJECT_0) continue;
        if (!::GetNumberOfConsoleInputEvents(in, &n) || n == 0 || !::ReadConsoleInputW(in, typed, 16, &n)) break;
    }
    ::FlushConsoleInputBuffer(in);
    // ReadConsoleInput shows nothing; a key counts when it goes down and is
    // not a modifier alone.
    for (;;) {
        INPUT_RECORD record;
        if (!::ReadConsoleInputW(in, &record, 1, &n) || n == 0) return;
        if (record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown) continue;
        if (record.Event.KeyEvent.uChar.UnicodeChar != 0 || !isModifierKey(record.Event.KeyEvent.wVirtualKeyCode))
            return;
    }
}

}  // namespace nubo::platform

int main() { nubo::run(); }
