/*
 * Fetches the system's message for an error code as UTF-16, trims its end and converts it to
 * UTF-8, using fixed buffers on the stack.
 */
#include "check/win32_error.h"

namespace nubo::check {

// FormatMessageW, since the ANSI text of a Japanese Windows would be Shift-JIS.
std::string windowsErrorText(DWORD code) {
    WCHAR wide[512];
    DWORD length = ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, wide,
                                    sizeof wide / sizeof wide[0], nullptr);
    while (length > 0 && (wide[length - 1] == L'\r' || wide[length - 1] == L'\n' || wide[length - 1] == L' ' ||
                          wide[length - 1] == L'.'))
        --length;
    if (length == 0) return "Windows error " + std::to_string(code);
    // Large enough for any message that fits in wide: a UTF-16 unit takes at most 3 bytes in
    // UTF-8, and 512 times 3 is 1536.
    char text[2048];
    int size = ::WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(length), text, sizeof text, nullptr, nullptr);
    return std::string(text, size > 0 ? static_cast<std::size_t>(size) : 0);
}

}  // namespace nubo::check
