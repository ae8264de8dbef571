// The text of nubocheck in the browser: the page's TextDecoder("shift_jis")
// (the WHATWG table, which is Windows code page 932's), an encoder made from
// that decoder with glibc's few differences (cp932_table.js, with
// Module.nuboCp932 made from glibc's CP932 at build time), and no terminal.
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

// The CP932 of UTF-8 bytes into out (capacity bytes, at least length), its
// length as the result; -1 - i when byte i starts no UTF-8 character or one
// CP932 cannot hold. The table: Module.nuboCp932Table (cp932_table.js), made
// at the first character past ASCII.
EM_JS(int, encodeShiftJis, (const unsigned char* bytes, int length, unsigned char* out, int capacity), {
    const asciiSame = Module.nuboCp932AsciiSame;
    let table = null;
    const input = HEAPU8.subarray(bytes, bytes + length);
    let n = 0;
    for (let i = 0; i < length;) {
        const b = input[i];
        let c = -1;
        let size = 1;
        if (b < 0x80) {
            c = b;
        } else {
            size = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 ? 2 : 0;
            if (size && i + size <= length) {
                c = b & (0x7F >> size);
                for (let k = 1; k < size; ++k) {
                    const t = input[i + k];
                    if ((t & 0xC0) !== 0x80) c = -1;
                    c = c < 0 ? -1 : c * 64 + (t & 0x3F);
                }
                const least = [0, 0, 0x80, 0x800, 0x10000][size];
                if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = -1;
            }
        }
        let code;
        if (c >= 0 && c < 0x80 && asciiSame)
            code = c;
        else if (c >= 0)
            code = (table || (table = Module.nuboCp932Table())).get(c);
        if (code === undefined || n + 2 > capacity) return -1 - i;
        if (code > 0xFF) HEAPU8[out + n++] = code >> 8;
        HEAPU8[out + n++] = code & 0xFF;
        i += size;
    }
    return n;
});
// clang-format on

}  // namespace

namespace nubo::check {

Recoded recode(std::string_view bytes, Charset from) {
    Recoded out;
    if (from == Charset::utf8) {
        std::string cp932(bytes.size() + 1, '\0');  // never longer than its UTF-8
        int length =
            encodeShiftJis(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()),
                           reinterpret_cast<unsigned char*>(cp932.data()), static_cast<int>(cp932.size()));
        if (length < 0) {
            out.failedAt = static_cast<std::size_t>(-1 - length);
            return out;
        }
        cp932.resize(static_cast<std::size_t>(length));
        out.bytes = std::move(cp932);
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

}  // namespace nubo::check
