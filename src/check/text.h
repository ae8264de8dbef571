// How nubocheck shows the bytes of the data file and of nubo's texts.
#pragma once

#include <string>
#include <string_view>

namespace nubo::check {

// Printable ASCII as it is, a backslash doubled, TAB CR LF as \t \r \n, other
// bytes as \xNN. With utf8, Shift-JIS characters are shown converted to UTF-8
// (for display only); otherwise they are escaped like any other byte.
std::string showBytes(std::string_view bytes, bool utf8);

// A JSON string whose characters U+0000..U+00FF are the bytes, one for one.
std::string jsonBytes(std::string_view bytes);

// Whether standard output is a terminal whose locale is UTF-8.
bool terminalIsUtf8();

}  // namespace nubo::check
