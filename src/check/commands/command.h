// What every subcommand shares: its entry point's shape (its name as argv[0],
// its arguments after it), the reading of its options, the usage error, the
// data file read as nubo reads it.
#pragma once

#include <getopt.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "check/commands/lint.h"
#include "check/model/calendar.h"
#include "check/model/messages.h"
#include "check/model/shown_text.h"
#include "check/platform/data_read.h"
#include "check/platform/process.h"

namespace nubo::check {

int runLint(int argc, char** argv);     // lint.cpp
int runShow(int argc, char** argv);     // show.cpp
int runYear(int argc, char** argv);     // year.cpp
int runNext(int argc, char** argv);     // next.cpp
int runDays(int argc, char** argv);     // days.cpp
int runEdit(int argc, char** argv);     // edit.cpp
int runConvert(int argc, char** argv);  // convert.cpp
int runExplain(int argc, char** argv);  // explain.cpp

// A usage error, thrown up to the table of commands, which prints the text
// and the usage and ends nubocheck with exit code 2.
struct UsageError {
    std::string what;
};
[[noreturn]] void usageError(const std::string& what);

// A subcommand's options read with getopt_long, the same way for each: from
// argv[1] on, in any order with the operands, silent; an option it does not
// know, or one that lacks its value, is a usage error ("year: unknown option -x").
class OptionReader {
public:
    // shortOptions as getopt's; argv[0] is the subcommand's name.
    OptionReader(int argc, char** argv, const char* shortOptions, const option* longOptions);
    // The next option's letter or long option's val, -1 after the last; a
    // missing value is said to need lacking ("--date needs YYYY-MM-DD").
    int next(const char* lacking = nullptr);
    // The option's value, after next().
    const char* value() const { return ::optarg; }
    // What is not an option, after next() has returned -1.
    std::vector<std::string> operands() const;

private:
    int argc_;
    char** argv_;
    std::string shortOptions_;
    const option* longOptions_;
};

// The data file, bounded as nubo reads it; what keeps it from being read
// ends nubocheck with exit code 2. A missing file is the caller's.
DataRead readOrExit(const std::string& name);

// A missing file: the message, then exit code 2.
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
// shows Shift-JIS as UTF-8.
LintOptions lintOptionsHere();

// After edit or convert replaced a file that had other names (hard links):
// says on standard error that those keep the old text.
void sayOtherNamesKeepOldText(const std::string& name, std::uint64_t names);

// --color=WHEN: auto, always or never.
inline std::optional<ColourMode> parseColourMode(std::string_view when) {
    if (when == "auto") return ColourMode::automatic;
    if (when == "always") return ColourMode::always;
    if (when == "never") return ColourMode::never;
    return std::nullopt;
}

}  // namespace nubo::check
