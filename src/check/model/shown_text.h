// How nubocheck shows the bytes of the data file and of nubo's texts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "check/platform/text.h"

namespace nubo::check {

// Printable ASCII as it is, a backslash doubled, TAB CR LF as \t \r \n, other
// bytes as \xNN. With utf8, Shift-JIS characters are shown converted to UTF-8
// (for display only); otherwise they are escaped like any other byte.
std::string showBytes(std::string_view bytes, bool utf8);

// A JSON string whose characters U+0000..U+00FF are the bytes, one for one.
std::string jsonBytes(std::string_view bytes);

// The length of the well-formed UTF-8 character at the start of text, or 0.
std::size_t utf8Length(std::string_view text);

// A JSON string of text in the system's own character set (UTF-8): a file
// name, a message. Bytes that are not UTF-8 become U+FFFD.
std::string jsonText(std::string_view text);

enum class ColourMode : std::uint8_t { automatic, always, never };
// always, never, or automatic: standard output is a terminal that takes
// colour (on POSIX: TERM is set and not "dumb"), NO_COLOR is unset or empty.
bool colourWanted(ColourMode mode);

// The text between the SGR escape of these parameters ("36", "7") and a
// reset when coloured, else the text as it is.
std::string painted(std::string_view text, std::string_view sgr, bool coloured);

}  // namespace nubo::check
