// A file's bytes, for the fixtures the tests read and the output the programs leave.
#pragma once

#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace nubo::testing {

// The whole file; nothing when it cannot be opened.
inline std::optional<std::string> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

}  // namespace nubo::testing
