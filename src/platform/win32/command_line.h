// The command line after the program's name, found by the rule Windows
// itself uses for the name: up to the closing quote when it begins with one,
// else up to the first blank or tab. (Also used by the Windows test tools.)
#pragma once

namespace nubo::platform {

inline const char* behindProgramName(const char* line) {
    if (*line == '"') {
        ++line;
        while (*line != 0 && *line != '"') ++line;
        if (*line == '"') ++line;
    } else {
        while (*line != 0 && *line != ' ' && *line != '\t') ++line;
    }
    return line;
}

}  // namespace nubo::platform
