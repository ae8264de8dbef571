// The data file as an editor shows it, and back: UTF-8 with LF line ends, each
// end mark (a line of Ctrl-Z alone) shown as a marker line. Both ways refuse
// what would not come back byte for byte, with the line and column.
#pragma once

#include <string>
#include <string_view>

namespace nubo::check {

// U+241A cannot be written in Shift-JIS, so no line of text can be taken for it.
inline constexpr std::string_view endMarkLine = "\xE2\x90\x9A end mark";

struct Conversion {
    std::string bytes;
    int line = 0;  // where it was refused (1-based), else 0
    int column = 0;
    std::string why;
    bool endMarkAdded = false;  // the text had no end-mark line: one was put after its last line
    bool refused() const { return line != 0; }
};

// NUBO.DAT's bytes (Shift-JIS, CR LF) as UTF-8 text with LF line ends.
Conversion editableText(std::string_view data);

// UTF-8 text (LF or CR LF; a leading byte-order mark is dropped) as NUBO.DAT's
// bytes. A text without an end-mark line gains one after its last line.
Conversion dataBytes(std::string_view text);

}  // namespace nubo::check
