// The text of nubocheck on Windows: code page 932 through the system's own
// conversion, and the console, which shows every character and, in its
// virtual terminal mode, colour escapes.
#include <windows.h>

#include "check/platform/text.h"

namespace nubo::check {
namespace {

constexpr UINT shiftJis = 932;

// Windows gives the bytes 80h, A0h and FDh to FFh, which are no Shift-JIS
// characters, code points of their own (U+0080, U+F8F0 to U+F8F3); iconv's
// CP932, like the PC-98, has no such characters.
bool outsideShiftJis(wchar_t c) { return c == 0x80 || (c >= 0xF8F0 && c <= 0xF8F3); }

// Conversion of a whole text through UTF-16; false when a character fails.
bool viaWide(std::string_view bytes, UINT from, UINT to, std::string& out) {
    if (bytes.empty()) return true;
    int size = static_cast<int>(bytes.size());
    int wideCount = ::MultiByteToWideChar(from, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
    if (wideCount <= 0) return false;
    std::wstring wide(static_cast<std::size_t>(wideCount), L'\0');
    ::MultiByteToWideChar(from, MB_ERR_INVALID_CHARS, bytes.data(), size, wide.data(), wideCount);
    for (wchar_t c : wide)
        if (outsideShiftJis(c)) return false;
    BOOL usedDefault = FALSE;
    // UTF-8 takes no default character; code page 932 gets none that only looks alike.
    DWORD flags = to == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
    BOOL* defaulted = to == CP_UTF8 ? nullptr : &usedDefault;
    int count = ::WideCharToMultiByte(to, flags, wide.data(), wideCount, nullptr, 0, nullptr, defaulted);
    if (count <= 0 || usedDefault) return false;
    std::size_t at = out.size();
    out.resize(at + static_cast<std::size_t>(count));
    ::WideCharToMultiByte(to, flags, wide.data(), wideCount, out.data() + at, count, nullptr, nullptr);
    return true;
}

// The length of the character that starts at bytes[at] in that set.
std::size_t characterLength(std::string_view bytes, std::size_t at, Charset set) {
    unsigned char lead = static_cast<unsigned char>(bytes[at]);
    std::size_t length = 1;
    if (set == Charset::cp932)
        length = ::IsDBCSLeadByteEx(shiftJis, lead) ? 2 : 1;
    else if (lead >= 0xF0)
        length = 4;
    else if (lead >= 0xE0)
        length = 3;
    else if (lead >= 0xC0)
        length = 2;
    return length;
}

}  // namespace

Recoded recode(std::string_view bytes, Charset from) {
    UINT source = from == Charset::cp932 ? shiftJis : CP_UTF8;
    UINT target = from == Charset::cp932 ? CP_UTF8 : shiftJis;
    Recoded out;
    if (viaWide(bytes, source, target, out.bytes)) return out;
    // The whole text failed: one character at a time finds the first that does.
    out.bytes.clear();
    for (std::size_t at = 0; at < bytes.size();) {
        std::size_t length = characterLength(bytes, at, from);
        if (at + length > bytes.size() || !viaWide(bytes.substr(at, length), source, target, out.bytes)) {
            out.failedAt = at;
            return out;
        }
        at += length;
    }
    return out;
}

namespace {

HANDLE standardHandle(int descriptor) {
    DWORD which = descriptor == 0 ? STD_INPUT_HANDLE : descriptor == 1 ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE;
    return ::GetStdHandle(which);
}

}  // namespace

bool isTerminal(int descriptor) {
    DWORD mode = 0;
    return descriptor >= 0 && descriptor <= 2 && ::GetConsoleMode(standardHandle(descriptor), &mode) != 0;
}

// The console shows every character it is given as UTF-16.
bool terminalIsUtf8() { return isTerminal(1); }

bool terminalTakesColour() {
    DWORD mode = 0;
    return ::GetConsoleMode(standardHandle(1), &mode) != 0 && (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

}  // namespace nubo::check
