// What nubocheck needs of the system it shows text on: the conversion between
// Shift-JIS (CP932) and UTF-8, and what kind of output it writes to. One
// source per system defines it (posix/text.cpp with iconv, win32/text.cpp
// with the code page functions and the console).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace nubo::check {

enum class Charset : std::uint8_t { cp932, utf8 };

// Bytes of one character set in the other: CP932 to UTF-8 or UTF-8 to CP932.
// failedAt is the 0-based index of the first byte that does not convert (not
// a character of that set, or one the other set cannot hold), else npos.
struct Recoded {
    std::string bytes;
    std::size_t failedAt = std::string::npos;
};
Recoded recode(std::string_view bytes, Charset from);

// Whether this file descriptor (0 input, 1 output, 2 errors) is a terminal.
bool isTerminal(int descriptor);

// Whether standard output is a terminal that shows UTF-8 text.
bool terminalIsUtf8();

// Whether standard output is a terminal that takes colour escapes (its TERM,
// or a console's virtual terminal mode, says so); NO_COLOR is not asked here.
bool terminalTakesColour();

// Whether the user reads Japanese: on POSIX systems and in the browser (whose
// page sets LANG) the locale of messages, LC_ALL, LC_MESSAGES or LANG in that
// order, begins with "ja"; on Windows the user's display language is Japanese.
bool userReadsJapanese();

}  // namespace nubo::check
