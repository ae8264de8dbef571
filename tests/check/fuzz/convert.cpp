// Any bytes through edit's and convert's conversions: what edit shows comes
// back byte for byte, the end mark added only where there was none; any text
// that --to-dat takes becomes a file that --to-utf8 shows as that text again.
#include <cstdint>
#include <string>

#include "check/model/editable_text.h"
#include "fuzz/require.h"

using nubo::check::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace nubo::check;
    std::string bytes(reinterpret_cast<const char*>(data), size);
    Conversion text = editableText(bytes);
    if (!text.refused()) {
        Conversion back = dataBytes(text.bytes);
        require(!back.refused(), "edit's own text is refused on the way back");
        bool marked = bytes.starts_with("\x1a\r\n") || bytes == "\x1a" ||
                      bytes.find("\r\n\x1a\r\n") != std::string::npos || bytes.ends_with("\r\n\x1a");
        std::string expected =
            marked || bytes.empty() ? bytes : bytes + (bytes.ends_with("\r\n") ? "\x1a" : "\r\n\x1a");
        require(back.bytes == expected, "edit's text does not convert back byte for byte");
    }
    // The bytes as a text that someone typed.
    Conversion file = dataBytes(bytes);
    if (!file.refused()) {
        Conversion shown = editableText(file.bytes);
        require(!shown.refused(), "a file that --to-dat made cannot be shown");
        require(dataBytes(shown.bytes).bytes == file.bytes, "--to-dat's file does not come back the same");
    }
    return 0;
}
