// The text of nubocheck in the browser: the page's TextDecoder("shift_jis")
// (the WHATWG table, which is Windows code page 932's) and no terminal.
#include <emscripten.h>

#include "check/platform/text.h"

namespace {

// The UTF-8 of bytes into out (capacity bytes, enough for 3 per byte), its
// length as the result; -1 - i when byte i starts no character of the table.
// clang-format off
EM_JS(int, decodeShiftJis, (const unsigned char* bytes, int length, char* out, int capacity), {
    const decoder = Module.nuboShiftJis || (Module.nuboShiftJis = new TextDecoder("shift_jis", {fatal: true}));
    const input = HEAPU8.subarray(bytes, bytes + length);
    let text;
    try {
        text = decoder.decode(input);
    } catch (e) {
        for (let i = 0; i < length;) {
            const lead = input[i];
            const size = (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC) ? 2 : 1;
            try {
                decoder.decode(input.subarray(i, i + size));
            } catch (f) {
                return -1 - i;
            }
            i += size;
        }
        return -1 - length;
    }
    return stringToUTF8(text, out, capacity);
});
// clang-format on

}  // namespace

namespace nubo::check {

Recoded recode(std::string_view bytes, Charset from) {
    Recoded out;
    if (from == Charset::utf8) {
        // The browser has no Shift-JIS encoder: only ASCII goes across.
        for (std::size_t i = 0; i < bytes.size(); ++i)
            if (static_cast<unsigned char>(bytes[i]) >= 0x80) {
                out.failedAt = i;
                return out;
            }
        out.bytes = bytes;
        return out;
    }
    std::string utf8(bytes.size() * 3 + 1, '\0');
    int length = decodeShiftJis(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()),
                                utf8.data(), static_cast<int>(utf8.size()));
    if (length < 0) {
        out.failedAt = static_cast<std::size_t>(-1 - length);
        return out;
    }
    utf8.resize(static_cast<std::size_t>(length));
    out.bytes = std::move(utf8);
    return out;
}

// The page reads nubocheck's output as text: there is no terminal to colour.
bool isTerminal(int) { return false; }

bool terminalIsUtf8() { return false; }

bool terminalTakesColour() { return false; }

void prepareTextOutput() {}

}  // namespace nubo::check
