// The text of nubocheck on Windows: code page 932 through the system's own
// conversion, and the console, which takes UTF-16 and, in its virtual terminal
// mode, colour escapes.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <streambuf>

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

namespace {

// UTF-8 text to a console as UTF-16 through its wide-character output, so
// that it shows whatever code page the console has; a character split across
// two writes waits for its last byte.
class ConsoleBuffer : public std::streambuf {
public:
    explicit ConsoleBuffer(HANDLE console) : console_(console) { setp(buffer_, buffer_ + sizeof buffer_); }

protected:
    int_type overflow(int_type c) override {
        if (!flushWhole()) return traits_type::eof();
        if (c != traits_type::eof()) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    int sync() override { return flushWhole() ? 0 : -1; }

private:
    bool flushWhole() {
        std::size_t used = static_cast<std::size_t>(pptr() - pbase());
        std::size_t whole = used;
        // Back over the continuation bytes of a character that is not complete yet.
        std::size_t start = used;
        while (start > 0 && used - start < 3 && (static_cast<unsigned char>(buffer_[start - 1]) & 0xC0) == 0x80)
            --start;
        if (start > 0) {
            unsigned char lead = static_cast<unsigned char>(buffer_[start - 1]);
            std::size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
            if (need > 1 && used - (start - 1) < need) whole = start - 1;
        }
        bool ok = write(buffer_, whole);
        std::size_t left = used - whole;
        for (std::size_t i = 0; i < left; ++i) buffer_[i] = buffer_[whole + i];
        setp(buffer_, buffer_ + sizeof buffer_);
        pbump(static_cast<int>(left));
        return ok;
    }
    bool write(const char* bytes, std::size_t count) {
        if (count == 0) return true;
        static WCHAR wide[sizeof buffer_];
        int wideCount = ::MultiByteToWideChar(CP_UTF8, 0, bytes, static_cast<int>(count), wide, sizeof buffer_);
        for (int at = 0; at < wideCount;) {
            DWORD done = 0;
            if (!::WriteConsoleW(console_, wide + at, static_cast<DWORD>(wideCount - at), &done, nullptr) || done == 0)
                return false;
            at += static_cast<int>(done);
        }
        return true;
    }

    HANDLE console_;
    char buffer_[4096];
};

// The console's mode as it was, put back at the end for the shell that shares it.
HANDLE colourConsole = INVALID_HANDLE_VALUE;
DWORD modeBefore = 0;

void restoreConsoleMode() { ::SetConsoleMode(colourConsole, modeBefore); }

}  // namespace

void prepareTextOutput() {
    // The bytes as they are: no CR before each LF.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    HANDLE output = standardHandle(1);
    DWORD mode = 0;
    if (::GetConsoleMode(output, &mode) != 0) {
        // Never destroyed: the stream is flushed once more after main ends.
        std::cout.rdbuf(new ConsoleBuffer(output));
        // Where the console has it; where it does not, the escapes stay off.
        if ((mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) == 0 &&
            ::SetConsoleMode(output, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0) {
            colourConsole = output;
            modeBefore = mode;
            std::atexit(restoreConsoleMode);
        }
    }
    HANDLE errors = standardHandle(2);
    if (::GetConsoleMode(errors, &mode) != 0) {
        std::cerr.rdbuf(new ConsoleBuffer(errors));
    }
}

}  // namespace nubo::check
