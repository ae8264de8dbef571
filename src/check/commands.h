// nubocheck's subcommands beside lint, show and year, each in its own file.
// Each takes its name as argv[0] and its arguments behind it.
#pragma once

#include <string>

namespace nubo::check {

int runEdit(int argc, char** argv);     // edit.cpp
int runConvert(int argc, char** argv);  // convert.cpp
int runNext(int argc, char** argv);     // next.cpp
int runDays(int argc, char** argv);     // days.cpp

// Ends nubocheck with exit code 2, the text and the usage (main.cpp).
[[noreturn]] void usageError(const std::string& what);

}  // namespace nubo::check
