// The words of a test program's own command line under Wine.
#pragma once

#include <string>

namespace nubo::testing {

// Splits one blank-separated word off the front of a command line.
inline const char* skipWord(const char* line, std::string* word) {
    while (*line == ' ' || *line == '\t') ++line;
    const char* start = line;
    while (*line != 0 && *line != ' ' && *line != '\t') ++line;
    if (word != nullptr) word->assign(start, line);
    while (*line == ' ' || *line == '\t') ++line;
    return line;
}

}  // namespace nubo::testing
