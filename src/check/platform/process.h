// The process's standard handles, command line and clock; defined by
// posix/process.cpp and win32/process.cpp.
#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"

namespace nubo::check {

// Called first: a standard handle that the parent left closed cannot be
// taken by a file nubocheck opens, and a write to it still fails.
void holdStandardHandles();

// The command line, the program's name first, with file names in UTF-8 as
// nubocheck holds all names and texts (on Windows, the wide command line).
std::vector<std::string> commandArguments(int argc, char** argv);

// Today in the local time zone.
platform::Today systemToday();

}  // namespace nubo::check
