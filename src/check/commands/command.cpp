#include "check/commands/command.h"
#include "check/model/messages.h"

#include <cstdlib>

#include "check/platform/output.h"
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
    if (c == ':')
        usageError(lacking == nullptr ? fill(tr("{1}: {2} needs a value"), {command, argv_[::optind - 1]})
                                      : fill(tr("{1}: {2} needs {3}"), {command, argv_[::optind - 1], lacking}));
    if (c == '?')
        usageError(
            fill(tr("{1}: unknown option {2}"), {command, ::optopt != 0 ? std::string("-") + static_cast<char>(::optopt)
                                                                        : std::string(argv_[::optind - 1])}));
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
        printError("nubocheck: ", fill(tr("{1}: not a plain file"), {name}), "\n");
        std::exit(2);
    }
    if (read.state == DataState::unreadable) {
        printError("nubocheck: ", fill(tr("{1}: cannot read it: {2}"), {name, read.error}), "\n");
        std::exit(2);
    }
    return read;
}

// A missing file, the same in every subcommand: an error that ends with exit
// code 2; only lint and show, whose job is to tell what nubo does, report
// nubo's own view of a missing NUBO.DAT in the current folder instead.
[[noreturn]] void missingFile(const std::string& name, const DataRead& read) {
    printError("nubocheck: ",
               fill(read.state == DataState::danglingLink ? tr("{1}: a symbolic link to a file that does not exist")
                                                          : tr("{1}: no such file"),
                    {name}),
               "\n");
    std::exit(2);
}

void sayOtherNamesKeepOldText(const std::string& name, std::uint64_t names) {
    if (names <= 1) return;
    printError("nubocheck: ",
               fill(trn("{1} is a new file now: the {2} other name of the old one (hard links) keeps the old text",
                        "{1} is a new file now: the {2} other names of the old one (hard links) keep the old text",
                        static_cast<unsigned long long>(names - 1)),
                    {name, std::to_string(names - 1)}),
               "\n");
}

}  // namespace nubo::check
