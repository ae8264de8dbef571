// nubocheck's output on Windows: a console takes UTF-8 text as UTF-16
// characters, so that it shows them whatever its code page; a file or a pipe
// takes the bytes through C's streams, with no CR put before each LF.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "check/platform/output.h"

namespace nubo::check {
namespace {

// UTF-8 text to a console through its wide-character output; a character
// split across two writes waits for its last byte.
class ConsoleWriter {
public:
    explicit ConsoleWriter(HANDLE console) : console_(console) {}

    void write(std::string_view bytes) {
        for (char c : bytes) {
            if (used_ == sizeof buffer_) flushWhole();
            buffer_[used_++] = c;
        }
    }
    // Every whole character written; false once a write has failed.
    bool flush() {
        flushWhole();
        return !failed_;
    }

private:
    void flushWhole() {
        std::size_t whole = used_;
        // Back over the continuation bytes of a character that is not complete yet.
        std::size_t start = used_;
        while (start > 0 && used_ - start < 3 && (static_cast<unsigned char>(buffer_[start - 1]) & 0xC0) == 0x80)
            --start;
        if (start > 0) {
            unsigned char lead = static_cast<unsigned char>(buffer_[start - 1]);
            std::size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
            if (need > 1 && used_ - (start - 1) < need) whole = start - 1;
        }
        if (!failed_ && !writeWide(buffer_, whole)) failed_ = true;
        std::size_t left = used_ - whole;
        for (std::size_t i = 0; i < left; ++i) buffer_[i] = buffer_[whole + i];
        used_ = left;
    }
    bool writeWide(const char* bytes, std::size_t count) {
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
    std::size_t used_ = 0;
    bool failed_ = false;
};

// The consoles, where standard output and errors are one; never destroyed.
ConsoleWriter* outputConsole = nullptr;
ConsoleWriter* errorConsole = nullptr;

// The console's mode as it was, put back at the end for the shell that shares it.
HANDLE colourConsole = INVALID_HANDLE_VALUE;
DWORD modeBefore = 0;

void restoreConsoleMode() { ::SetConsoleMode(colourConsole, modeBefore); }

// What the console has not been given yet, at exit() as at main's end.
void flushOutputConsole() { outputConsole->flush(); }

}  // namespace

void prepareOutput() {
    // The bytes as they are: no CR before each LF.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    if (::GetConsoleMode(output, &mode) != 0) {
        outputConsole = new ConsoleWriter(output);
        // Where the console has it; where it does not, the escapes stay off.
        if ((mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) == 0 &&
            ::SetConsoleMode(output, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0) {
            colourConsole = output;
            modeBefore = mode;
            std::atexit(restoreConsoleMode);
        }
        std::atexit(flushOutputConsole);  // before the mode is put back
    }
    HANDLE errors = ::GetStdHandle(STD_ERROR_HANDLE);
    if (::GetConsoleMode(errors, &mode) != 0) errorConsole = new ConsoleWriter(errors);
}

void writeOutput(std::string_view bytes) {
    if (outputConsole != nullptr)
        outputConsole->write(bytes);
    else
        std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}

void writeErrors(std::string_view bytes) {
    if (outputConsole != nullptr) outputConsole->flush();
    std::fflush(stdout);
    if (errorConsole == nullptr) {
        std::fwrite(bytes.data(), 1, bytes.size(), stderr);
        std::fflush(stderr);  // where C's runtime buffers it (Windows's does, in a file or a pipe)
        return;
    }
    errorConsole->write(bytes);
    errorConsole->flush();
}

bool flushOutput() {
    if (outputConsole != nullptr) {
        if (outputConsole->flush()) return true;
        errno = 0;  // the console says no more
        return false;
    }
    bool failed = std::ferror(stdout) != 0;
    if (!failed) errno = 0;
    return std::fflush(stdout) == 0 && !failed && std::ferror(stdout) == 0;
}

}  // namespace nubo::check
