/*
 * Turns raw bytes into text fit to show. showBytes walks the bytes and, when utf8 is set, passes
 * possible Shift-JIS characters to toUtf8; what iconv refuses is escaped instead, so no byte
 * vanishes. jsonBytes needs no conversion, and terminalIsUtf8 tells whether the terminal can take
 * UTF-8.
 */
#include "check/text.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "base/bytes.h"

namespace nubo::check {
namespace {

// The range takes in ASCII from 40h up, backslash included: 83h 5Ch is one character. showBytes
// therefore has to consume both bytes together, or the 5Ch would be shown as a doubled backslash.
bool isTrail(unsigned char b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

// One Shift-JIS character (1 or 2 bytes) in UTF-8, or empty.
std::string toUtf8(std::string_view character) {
    // Opened at the first call and kept for all later ones.
    static iconv_t converter = iconv_open("UTF-8", "CP932");
    if (converter == reinterpret_cast<iconv_t>(-1)) return {};
    char in[2];
    // The caller must pass no more than 2 bytes, the size of in.
    std::memcpy(in, character.data(), character.size());
    char out[16];
    char* inPtr = in;
    char* outPtr = out;
    std::size_t inLeft = character.size();
    std::size_t outLeft = sizeof out;
    // This call only resets the converter, so that nothing left from a failed character affects
    // this one.
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    if (iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0) return {};
    return std::string(out, sizeof out - outLeft);
}

void escape(std::string& out, unsigned char b) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\x%02X", b);
    out += hex;
}

}  // namespace

std::string showBytes(std::string_view bytes, bool utf8) {
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        unsigned char b = static_cast<unsigned char>(bytes[i]);
        if (b == '\\')
            out += "\\\\";
        else if (b == '\t')
            out += "\\t";
        else if (b == '\r')
            out += "\\r";
        else if (b == '\n')
            out += "\\n";
        else if (b >= 0x20 && b < 0x7F)
            out += static_cast<char>(b);
        else if (utf8 && isLeadByte(b) && i + 1 < bytes.size() && isTrail(static_cast<unsigned char>(bytes[i + 1]))) {
            std::string shown = toUtf8(bytes.substr(i, 2));
            // Only the first byte is escaped and i stays on it, so the second gets its own turn:
            // if 85h 41h cannot be converted, it is shown as \x85A.
            if (shown.empty()) {
                escape(out, b);
            } else {
                out += shown;
                ++i;
            }
        } else if (utf8 && b >= 0xA1 && b <= 0xDF) {
            // In Shift-JIS the bytes A1h to DFh are half-width katakana, each a whole character in
            // one byte.
            std::string shown = toUtf8(bytes.substr(i, 1));
            if (shown.empty())
                escape(out, b);
            else
                out += shown;
        } else {
            escape(out, b);
        }
    }
    return out;
}

std::string jsonBytes(std::string_view bytes) {
    std::string out = "\"";
    for (unsigned char b : bytes) {
        if (b == '"' || b == '\\') {
            out += '\\';
            out += static_cast<char>(b);
        } else if (b >= 0x20 && b < 0x7F) {
            out += static_cast<char>(b);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\u%04x", b);
            out += hex;
        }
    }
    return out + "\"";
}

bool terminalIsUtf8() {
    if (::isatty(STDOUT_FILENO) != 1) return false;
    // A C program starts in the "C" locale; without this call nl_langinfo would not report the
    // user's character set. It changes LC_CTYPE for the whole process.
    if (::setlocale(LC_CTYPE, "") == nullptr) return false;
    const char* codeset = ::nl_langinfo(CODESET);
    return codeset != nullptr && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

}  // namespace nubo::check
