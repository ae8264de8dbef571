/*
 * Converts between UTF-8 and the UTF-16 of Windows' wide calls, and fetches the system's message
 * for an error code. Each conversion calls Windows twice, first for the length alone and then to
 * fill a string of just that size; a failed first call gives an empty string.
 */
#include "check/platform/win32/wide_text.h"

namespace nubo::check {

std::wstring wideText(const std::string& utf8) {
    if (utf8.empty()) return {};
    int size = static_cast<int>(utf8.size());
    // With flags 0, malformed UTF-8 does not fail the call: replacement characters take its place.
    int count = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(count > 0 ? count : 0), L'\0');
    if (count > 0) ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), count);
    return wide;
}

std::string utf8Text(const wchar_t* wide, std::size_t length) {
    if (length == 0) return {};
    int size = static_cast<int>(length);
    int count = ::WideCharToMultiByte(CP_UTF8, 0, wide, size, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(count > 0 ? count : 0), '\0');
    if (count > 0) ::WideCharToMultiByte(CP_UTF8, 0, wide, size, text.data(), count, nullptr, nullptr);
    return text;
}

std::string utf8Text(const std::wstring& wide) { return utf8Text(wide.data(), wide.size()); }

// FormatMessageW, since the ANSI text of a Japanese Windows would be Shift-JIS.
std::string windowsErrorText(DWORD code) {
    WCHAR wide[512];
    DWORD length = ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, wide,
                                    sizeof wide / sizeof wide[0], nullptr);
    // "Access is denied.\r\n" becomes "Access is denied"; a message made up of nothing but these
    // characters falls through to the numbered text.
    while (length > 0 && (wide[length - 1] == L'\r' || wide[length - 1] == L'\n' || wide[length - 1] == L' ' ||
                          wide[length - 1] == L'.'))
        --length;
    if (length == 0) return "Windows error " + std::to_string(code);
    return utf8Text(wide, length);
}

}  // namespace nubo::check
