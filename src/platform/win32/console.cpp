#include "platform/win32/console.h"

#include <cstdint>

#include "base/bytes.h"
#include "platform/platform.h"

namespace nubo::platform {
namespace console {
namespace {

constexpr UINT shiftJis = 932;

// Console output is gathered and written in few system calls.
std::uint8_t output[4096];
std::size_t outputUsed;
// A Shift-JIS lead byte held back at a flush until its second byte comes.
std::uint8_t heldLead;
bool holdingLead;

// Shift-JIS on a console: code page 932 turned into UTF-16 and written with
// the console's wide-character output, whatever code page the console uses.
void writeConsoleText(HANDLE handle, const std::uint8_t* bytes, std::size_t count) {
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
    int wideCount = ::MultiByteToWideChar(shiftJis, 0, reinterpret_cast<const char*>(text), static_cast<int>(whole),
                                          wide, static_cast<int>(sizeof wide / sizeof wide[0]));
    DWORD done = 0;
    for (int at = 0; at < wideCount; at += static_cast<int>(done)) {
        done = 0;
        if (!::WriteConsoleW(handle, wide + at, static_cast<DWORD>(wideCount - at), &done, nullptr) || done == 0) break;
    }
}

void emit(Bytes bytes) {
    for (std::uint8_t byte : bytes) {
        if (outputUsed == sizeof output) flush();
        output[outputUsed++] = byte;
    }
}

}  // namespace

bool isConsoleHandle(HANDLE handle) {
    DWORD mode = 0;
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode) != 0;
}

void flush() {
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

}  // namespace console

bool standardInputIsConsole() { return console::isConsoleHandle(::GetStdHandle(STD_INPUT_HANDLE)); }
bool standardOutputIsConsole() { return console::isConsoleHandle(::GetStdHandle(STD_OUTPUT_HANDLE)); }

// --- The cursor --------------------------------------------------------------

namespace {

// The line count found at the first query stays for the whole run: a console
// window has no line-count switch of its own, and a resized window is not one.
std::uint8_t keptLineCount;
constexpr std::uint8_t unknownLineCount = 25;  // no console window to ask
constexpr int mostColumns = 81;                // just after the 80th column

}  // namespace

Cursor readCursor() {
    console::flush();
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!::GetConsoleScreenBufferInfo(::GetStdHandle(STD_OUTPUT_HANDLE), &info)) {
        if (keptLineCount == 0) keptLineCount = unknownLineCount;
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
    column = column < 1 ? 1 : column > mostColumns ? mostColumns : column;
    return Cursor{static_cast<std::uint8_t>(row), static_cast<std::uint8_t>(column), keptLineCount};
}

// --- Output ---------------------------------------------------------------------

void showCharacter(Bytes character) { console::emit(character); }

// The console itself moves its rows up when the cursor leaves the window.
void showLineBreak(bool) { console::emit(Bytes(reinterpret_cast<const std::uint8_t*>("\r\n"), 2)); }

// Every character went through the console, so its cursor already stands at
// the output position; moving it again could only go wrong on a window
// narrower than 80 columns.
void placeCursor(std::uint8_t, std::uint8_t) { console::flush(); }

void writeStandardOutput(Bytes bytes) { console::emit(bytes); }

void writeDirect(Bytes bytes) { console::emit(bytes); }

// No graphics screen and no key line: the display steps only keep the output
// in order with whatever else writes to the console.
void prepareDisplay() {}
void lendDisplay() { console::flush(); }
void retakeDisplay() {}
void restoreDisplay() { console::flush(); }
void setLineCount(std::uint8_t) {}

}  // namespace nubo::platform
