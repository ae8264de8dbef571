// nubocheck's subcommands beside lint, show and year, each in its own file.
// Each takes its name as argv[0] and its arguments behind it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "check/calendar.h"
#include "check/check_system.h"
#include "check/data_read.h"
#include "check/lint.h"
#include "check/text.h"

namespace nubo::check {

int runEdit(int argc, char** argv);     // edit.cpp
int runConvert(int argc, char** argv);  // convert.cpp
int runNext(int argc, char** argv);     // next.cpp
int runDays(int argc, char** argv);     // days.cpp
int runExplain(int argc, char** argv);  // commands/explain.cpp

// Ends nubocheck with exit code 2, the text and the usage (main.cpp).
[[noreturn]] void usageError(const std::string& what);

// The data file, bounded as nubo reads it; what keeps it from being read
// ends nubocheck with exit code 2 (main.cpp). A missing file is the caller's.
DataRead readOrExit(const std::string& name);

// A missing file: the message, then exit code 2 (main.cpp).
[[noreturn]] void missingFile(const std::string& name, const DataRead& read);

// The bytes of a data file that must be there: a missing one ends nubocheck
// through missingFile.
std::string readExistingData(const std::string& name);

// How a listing of days is shown: in colour, with today reversed, Shift-JIS
// text as UTF-8.
struct Presentation {
    bool coloured;
    std::string today;  // YYYY-MM-DD
    bool utf8;
};
Presentation presentation(ColourMode mode);

// What lint takes from here and now: this year, and whether the terminal
// shows Shift-JIS as UTF-8 (main.cpp).
LintOptions lintOptionsHere();

// "unknown option -x" for what getopt_long has just refused.
std::string unknownOption(char** argv);

// --color=WHEN: auto, always or never.
inline std::optional<ColourMode> parseColourMode(std::string_view when) {
    if (when == "auto") return ColourMode::automatic;
    if (when == "always") return ColourMode::always;
    if (when == "never") return ColourMode::never;
    return std::nullopt;
}

}  // namespace nubo::check
