/*
 * Makes bytes and text printable: escaped for display, quoted as JSON, or wrapped in colour. Two
 * kinds of input are kept apart: showBytes and jsonBytes take raw bytes, while jsonText expects
 * UTF-8 and steps through it with utf8Length, which also tells it where the text is malformed.
 */
#include "check/model/shown_text.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "base/bytes.h"

namespace nubo::check {
namespace {

// One Shift-JIS character (1 or 2 bytes) in UTF-8, or empty.
std::string toUtf8(std::string_view character) {
    Recoded shown = recode(character, Charset::cp932);
    return shown.failedAt == std::string::npos ? shown.bytes : std::string();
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
        // Doubling the backslash keeps a literal \x41 in the data distinct from an escaped byte.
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
        else if (utf8 && isLeadByte(b) && i + 1 < bytes.size() &&
                 isTrailByte(static_cast<unsigned char>(bytes[i + 1]))) {
            // Both bytes are taken together, because a trail byte can look like ASCII: in 83 5C
            // the 5C belongs to the character and must not be shown as a backslash.
            std::string shown = toUtf8(bytes.substr(i, 2));
            if (shown.empty()) {
                // Only the lead byte is escaped here; the next turn judges the following byte by
                // itself.
                escape(out, b);
            } else {
                out += shown;
                ++i;
            }
        } else if (utf8 && b >= 0xA1 && b <= 0xDF) {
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

bool colourWanted(ColourMode mode) {
    // An explicit mode decides alone, without asking the terminal or the environment.
    if (mode != ColourMode::automatic) return mode == ColourMode::always;
    const char* noColour = std::getenv("NO_COLOR");
    return terminalTakesColour() && (noColour == nullptr || noColour[0] == 0);
}

// The length of the well-formed UTF-8 character at the start, or 0.
std::size_t utf8Length(std::string_view text) {
    auto b = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    auto follows = [&](std::size_t n) {
        // The length is tested first, so the reads below stay inside the text.
        if (text.size() < n) return false;
        for (std::size_t i = 1; i < n; ++i)
            if ((b(i) & 0xC0) != 0x80) return false;
        return true;
    };
    if (text.empty()) return 0;
    unsigned char lead = b(0);
    if (lead < 0x80) return 1;
    // C0 and C1 are left out because they could only begin overlong forms; 80 to BF never start a
    // character.
    if (lead >= 0xC2 && lead <= 0xDF) return follows(2) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (!follows(3)) return 0;
        if ((lead == 0xE0 && b(1) < 0xA0) || (lead == 0xED && b(1) >= 0xA0)) return 0;  // overlong, surrogate
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (!follows(4)) return 0;
        // F0 with a second byte below 90 is overlong, and F4 with 90 or more lies past U+10FFFF.
        if ((lead == 0xF0 && b(1) < 0x90) || (lead == 0xF4 && b(1) >= 0x90)) return 0;
        return 4;
    }
    return 0;
}

std::string jsonText(std::string_view text) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size();) {
        unsigned char b = static_cast<unsigned char>(text[i]);
        std::size_t length = utf8Length(text.substr(i));
        if (length == 0) {
            out += "\\ufffd";
            ++i;
        } else if (length > 1) {
            out.append(text.substr(i, length));
            i += length;
        } else {
            if (b == '"' || b == '\\') {
                out += '\\';
                out += static_cast<char>(b);
            } else if (b < 0x20 || b == 0x7F) {
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\u%04x", b);
                out += hex;
            } else {
                out += static_cast<char>(b);
            }
            ++i;
        }
    }
    return out + "\"";
}

std::string painted(std::string_view text, std::string_view sgr, bool coloured) {
    if (!coloured) return std::string(text);
    std::string out = "\x1b[";
    out += sgr;
    out += "m";
    out += text;
    // The reset ends every attribute, so painting inside painted text would end the outer colour
    // as well.
    out += "\x1b[0m";
    return out;
}

}  // namespace nubo::check
