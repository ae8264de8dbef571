// nubocheck: lint a NUBO data file, preview any day's run, show the year.
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "check/calendar.h"
#include "check/data_read.h"
#include "check/lint.h"
#include "check/show.h"
#include "check/text.h"
#include "check/year.h"

#ifndef NUBOCHECK_VERSION
#define NUBOCHECK_VERSION "0"
#endif

namespace {

using namespace nubo::check;

constexpr char usage[] =
    "usage: nubocheck lint [--json] [FILE]\n"
    "       nubocheck show [--date YYYY-MM-DD] [--grph] [-E|-@] [--json] [--utf8] [FILE]\n"
    "       nubocheck year [YEAR] [FILE]\n"
    "       nubocheck --help | --version\n";

constexpr char help[] =
    "nubocheck: see what NUBO will do with its data file before it does it.\n"
    "\n"
    "  lint [FILE]   report what in FILE (default NUBO.DAT) nubo reads otherwise than\n"
    "                it may look: FILE:LINE:COL: error|warning: text; exit 1 on an error\n"
    "      --json              the findings as a JSON array (file, line, column,\n"
    "                          severity, code, message, hint)\n"
    "  show [FILE]   what a run on one day would do, without writing or running anything:\n"
    "                the keys tried, the records of NUBO.BAT, the commands, the end\n"
    "      --date YYYY-MM-DD   the day (default: today)\n"
    "      --grph              as if the GRPH key were held\n"
    "      -E, -@              as if nubo were started with this option\n"
    "      --json              machine-readable: the data's bytes as U+0000..U+00FF,\n"
    "                          the file name as UTF-8 text\n"
    "      --utf8              show Shift-JIS text as UTF-8 (default: on a UTF-8 terminal)\n"
    "  year [YEAR] [FILE]  a calendar of YEAR (default: this year), each day marked by\n"
    "                the section that wins it; coloured on a terminal unless NO_COLOR is set\n"
    "\n"
    "A FILE named on the command line must exist. Without FILE, a NUBO.DAT missing\n"
    "here is what nubo meets on its first run: lint reports it, show previews it.\n"
    "\n"
    "Exit codes: 0 fine, 1 lint found an error, 2 bad usage, a missing or unreadable\n"
    "file, or output that could not be written.\n";

[[noreturn]] void usageError(const std::string& what) {
    std::cerr << "nubocheck: " << what << "\n" << usage;
    std::exit(2);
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
        std::cerr << "nubocheck: " << name << ": cannot read it: " << std::strerror(read.error) << "\n";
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

Date localToday() {
    time_t now = ::time(nullptr);
    struct tm local {};
    ::localtime_r(&now, &local);
    return Date{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

int runLint(const std::vector<std::string>& args) {
    bool json = false;
    std::vector<std::string> names;
    for (const std::string& a : args) {
        if (a == "--json")
            json = true;
        else if (a.size() > 1 && a[0] == '-')
            usageError("lint: unknown option " + a);
        else
            names.push_back(a);
    }
    if (names.size() > 1) usageError("lint: one file at most");
    std::string name = names.empty() ? "NUBO.DAT" : names.front();
    DataRead read = readOrExit(name);
    std::vector<Finding> found;
    if (read.state != DataState::read) {
        if (!names.empty()) missingFile(name, read);
        found = missingDataFile(read.state == DataState::danglingLink);
    } else {
        LintOptions options;
        options.year = localToday().year;
        options.utf8 = json || terminalIsUtf8();  // JSON is UTF-8 text
        options.fileSize = read.statSize;
        found = lint(read.bytes, options);
    }
    if (json)
        std::cout << findingsJson(name, found);
    else
        for (const Finding& f : found) std::cout << formatFinding(name, f) << "\n";
    bool error = false;
    for (const Finding& f : found) error = error || f.error;
    return error ? 1 : 0;
}

int runShow(const std::vector<std::string>& args) {
    ShowRequest request;
    request.date = localToday();
    std::string name = "NUBO.DAT";
    bool haveName = false, json = false, utf8 = terminalIsUtf8();
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--date") {
            if (i + 1 >= args.size()) usageError("show: --date needs YYYY-MM-DD");
            std::optional<Date> date = parseDate(args[++i]);
            if (!date) usageError("show: not a date: " + args[i] + " (YYYY-MM-DD)");
            request.date = *date;
        } else if (a.rfind("--date=", 0) == 0) {
            std::optional<Date> date = parseDate(a.substr(7));
            if (!date) usageError("show: not a date: " + a.substr(7) + " (YYYY-MM-DD)");
            request.date = *date;
        } else if (a == "--grph") {
            request.grph = true;
        } else if (a == "-E" || a == "-e" || a == "-@") {
            request.commandTail = a + "\r";
        } else if (a == "--json") {
            json = true;
        } else if (a == "--utf8") {
            utf8 = true;
        } else if (a.size() > 1 && a[0] == '-') {
            usageError("show: unknown option " + a);
        } else {
            if (haveName) usageError("show: one file at most");
            name = a;
            haveName = true;
        }
    }
    DataRead read = readOrExit(name);
    if (read.state != DataState::read && haveName) missingFile(name, read);
    if (read.state == DataState::read) {
        request.data = std::move(read.bytes);
        if (read.statSize < request.data->size()) request.dataSize = read.statSize;
    }
    request.dataCreatable = read.state != DataState::danglingLink;
    Preview p = preview(request);
    std::cout << (json ? showJson(p, name) : showText(p, name, utf8));
    return 0;
}

int runYear(const std::vector<std::string>& args) {
    int year = localToday().year;
    std::string name = "NUBO.DAT";
    std::size_t i = 0;
    auto digits = [](const std::string& a) {
        return !a.empty() && a.find_first_not_of("0123456789") == std::string::npos;
    };
    // One argument that is not a year is the file, when there is such a file.
    bool fileAlone = args.size() == 1 && !digits(args[0]) && readDataFile(args[0], 0).state != DataState::missing;
    if (i < args.size() && !fileAlone && (args[i].empty() || args[i][0] != '-')) {
        if (!digits(args[i]) && args.size() == 1)
            usageError("year: " + args[i] + " is not a year (1 to 9999), and there is no file of that name");
        if (!digits(args[i])) usageError("year: " + args[i] + " is not a year (1 to 9999)");
        if (args[i].size() > 4 || std::atoi(args[i].c_str()) < 1) usageError("year: the year lies from 1 to 9999");
        year = std::atoi(args[i].c_str());
        ++i;
    }
    if (i < args.size()) {
        if (args[i].size() > 1 && args[i][0] == '-') usageError("year: unknown option " + args[i]);
        name = args[i++];
    }
    if (i < args.size()) usageError("year: too many arguments");
    DataRead read = readOrExit(name);
    if (read.state != DataState::read) missingFile(name, read);
    std::optional<std::string> data = std::move(read.bytes);
    const char* noColour = std::getenv("NO_COLOR");
    bool colour = ::isatty(STDOUT_FILENO) == 1 && (noColour == nullptr || noColour[0] == 0);
    std::cout << yearView(*data, year, colour);
    return 0;
}

int dispatch(std::vector<std::string> args) {
    if (args.empty()) usageError("a command is needed: lint, show or year");
    std::string command = args.front();
    args.erase(args.begin());
    if (command == "--help" || command == "-h") {
        std::cout << usage << "\n" << help;
        return 0;
    }
    if (command == "--version") {
        std::cout << "nubocheck " NUBOCHECK_VERSION "\n";
        return 0;
    }
    for (const std::string& a : args)
        if (a == "--help" || a == "-h") {
            std::cout << usage << "\n" << help;
            return 0;
        }
    if (command == "lint") return runLint(args);
    if (command == "show") return runShow(args);
    if (command == "year") return runYear(args);
    usageError("unknown command " + command);
}

// A closed standard descriptor gets /dev/null read-only, so that no file takes
// it and a write to it still fails.
void holdStandardDescriptors() {
    for (int fd = 0; fd <= 2; ++fd)
        if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            int held = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
            if (held >= 0 && held != fd) ::close(held);
        }
}

}  // namespace

int main(int argc, char** argv) {
    holdStandardDescriptors();
    int code = dispatch(std::vector<std::string>(argv + 1, argv + argc));
    bool failed = !std::cout || std::ferror(stdout) != 0;
    if (!failed) errno = 0;
    std::cout.flush();
    if (failed || std::fflush(stdout) != 0 || std::ferror(stdout) != 0 || !std::cout) {
        std::cerr << "nubocheck: write error" << (errno != 0 ? std::string(": ") + std::strerror(errno) : "") << "\n";
        return 2;
    }
    return code;
}
