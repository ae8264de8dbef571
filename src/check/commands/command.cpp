#include "check/commands/command.h"

#include <cstdlib>
#include <iostream>

#include "check/platform/text.h"

namespace nubo::check {

[[noreturn]] void usageError(const std::string& what) { throw UsageError{what}; }

OptionReader::OptionReader(int argc, char** argv, const char* shortOptions, const option* longOptions)
    : argc_(argc), argv_(argv), shortOptions_(std::string(":") + shortOptions), longOptions_(longOptions) {
    // 0, not 1: getopt starts afresh, also where main runs more than once in one process (the page).
    ::optind = 0;
    ::opterr = 0;
}

int OptionReader::next(const char* lacking) {
    int c = ::getopt_long(argc_, argv_, shortOptions_.c_str(), longOptions_, nullptr);
    std::string command = argv_[0];
    if (c == ':') usageError(command + ": " + argv_[::optind - 1] + " needs " + lacking);
    if (c == '?')
        usageError(command + ": unknown option " +
                   (::optopt != 0 ? std::string("-") + static_cast<char>(::optopt) : std::string(argv_[::optind - 1])));
    return c;
}

std::vector<std::string> OptionReader::operands() const { return {argv_ + ::optind, argv_ + argc_}; }

std::string readExistingData(const std::string& name) {
    DataRead read = readOrExit(name);
    if (read.state != DataState::read) missingFile(name, read);
    // nubo reads a file whose size the system gives as under 3 bytes (/proc's) as one too short to hold a section.
    if (read.statSize < 3) read.bytes.clear();
    return std::move(read.bytes);
}

Presentation presentation(ColourMode mode) {
    return Presentation{colourWanted(mode), formatDate(localToday()), terminalIsUtf8()};
}

LintOptions lintOptionsHere() {
    LintOptions options;
    options.year = localToday().year;
    options.utf8 = terminalIsUtf8();
    return options;
}

// What keeps a data file from being read ends nubocheck with exit code 2. A
// missing file is the caller's to handle (see missingFile).
DataRead readOrExit(const std::string& name) {
    DataRead read = readDataFile(name);
    if (read.state == DataState::notPlain) {
        std::cerr << "nubocheck: " << name << ": not a plain file\n";
        std::exit(2);
    }
    if (read.state == DataState::unreadable) {
        std::cerr << "nubocheck: " << name << ": cannot read it: " << read.error << "\n";
        std::exit(2);
    }
    return read;
}

// A missing file, the same in every subcommand: an error that ends with exit
// code 2; only lint and show, whose job is to tell what nubo does, report
// nubo's own view of a missing NUBO.DAT in the current folder instead.
[[noreturn]] void missingFile(const std::string& name, const DataRead& read) {
    std::cerr << "nubocheck: " << name << ": "
              << (read.state == DataState::danglingLink ? "a symbolic link to a file that does not exist"
                                                        : "no such file")
              << "\n";
    std::exit(2);
}

}  // namespace nubo::check
