// nubocheck: lint a NUBO data file, preview any day's run, show the year.
#include <getopt.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "check/calendar.h"
#include "check/check_system.h"
#include "check/commands.h"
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
    "       nubocheck year [--color=WHEN | --html] [YEAR] [FILE]\n"
    "       nubocheck next [-n N] [--from YYYY-MM-DD] [--grph] [--color=WHEN] [--utf8] [FILE]\n"
    "       nubocheck days [--color=WHEN] FROM TO [FILE]\n"
    "       nubocheck edit [--no-terminal] [FILE]\n"
    "       nubocheck convert --to-dat|--to-utf8 [--force] [IN [OUT]]\n"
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
    "                the section that wins it; today reversed when coloured\n"
    "      --html              the calendar as a standalone, printable HTML page\n"
    "  next [FILE]   for each key line, the next days its section wins (or why never),\n"
    "                with its line and the first line it writes to NUBO.BAT\n"
    "      -n N                N days per key (default 3)\n"
    "      --from YYYY-MM-DD   from this day on (default: today)\n"
    "      --grph              as if the GRPH key were held\n"
    "      --utf8              show Shift-JIS text as UTF-8 (default: on a UTF-8 terminal)\n"
    "  days FROM TO [FILE]  one line per day from FROM to TO (YYYY-MM-DD): the day,\n"
    "                the winning key and line, how the run ends, the first line written\n"
    "      --color=WHEN        (year, next, days) auto, always or never; auto: on a\n"
    "                          terminal whose TERM is set and not dumb, while\n"
    "                          NO_COLOR is unset or empty\n"
    "  edit [FILE]   FILE (default NUBO.DAT) in $VISUAL, else $EDITOR, else editor or vi,\n"
    "                as UTF-8 with LF line ends, the end mark as a line \"\u241a end mark\";\n"
    "                written back as Shift-JIS with CR LF once lint finds no error\n"
    "      --no-terminal       edit without a terminal (answers from standard input)\n"
    "  convert       UTF-8 text (LF or CR LF) to a data file, or back; - or nothing\n"
    "                for standard input and output; refuses what would not convert back\n"
    "      --to-dat            the text IN as the data file OUT, checked by lint\n"
    "      --to-utf8           the data file IN as the text OUT, as edit shows it\n"
    "      --force             write the data file even when lint finds an error\n"
    "\n"
    "A FILE named on the command line must exist. Without FILE, a NUBO.DAT missing\n"
    "here is what nubo meets on its first run: lint reports it, show previews it.\n"
    "\n"
    "Exit codes: 0 fine, 1 lint found an error (or edit and convert wrote nothing),\n"
    "2 bad usage, a missing or unreadable file, or output that could not be written.\n";

}  // namespace

[[noreturn]] void nubo::check::usageError(const std::string& what) {
    std::cerr << "nubocheck: " << what << "\n" << usage;
    std::exit(2);
}

std::string nubo::check::readExistingData(const std::string& name) {
    DataRead read = readOrExit(name);
    if (read.state != DataState::read) missingFile(name, read);
    // nubo reads a file whose size the system gives as under 3 bytes (/proc's) as one too short to hold a section.
    if (read.statSize < 3) read.bytes.clear();
    return std::move(read.bytes);
}

Presentation nubo::check::presentation(ColourMode mode) {
    return Presentation{colourWanted(mode), formatDate(localToday()), terminalIsUtf8()};
}

LintOptions nubo::check::lintOptionsHere() {
    LintOptions options;
    options.year = localToday().year;
    options.utf8 = terminalIsUtf8();
    return options;
}

std::string nubo::check::unknownOption(char** argv) {
    return "unknown option " +
           (::optopt != 0 ? std::string("-") + static_cast<char>(::optopt) : std::string(argv[::optind - 1]));
}

// What keeps a data file from being read ends nubocheck with exit code 2. A
// missing file is the caller's to handle (see missingFile).
DataRead nubo::check::readOrExit(const std::string& name) {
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
[[noreturn]] void nubo::check::missingFile(const std::string& name, const DataRead& read) {
    std::cerr << "nubocheck: " << name << ": "
              << (read.state == DataState::danglingLink ? "a symbolic link to a file that does not exist"
                                                        : "no such file")
              << "\n";
    std::exit(2);
}

namespace {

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
        LintOptions options = lintOptionsHere();
        options.utf8 = options.utf8 || json;  // JSON is UTF-8 text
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

int runYear(std::vector<std::string> args) {
    static const option longOptions[] = {
        {"color", required_argument, nullptr, 'c'}, {"html", no_argument, nullptr, 'h'}, {nullptr, 0, nullptr, 0}};
    ColourMode mode = ColourMode::automatic;
    bool html = false;
    std::vector<char*> argv{const_cast<char*>("year")};
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::opterr = 0;
    ::optind = 1;
    int argc = static_cast<int>(argv.size()) - 1;
    for (int c; (c = ::getopt_long(argc, argv.data(), "", longOptions, nullptr)) != -1;) {
        if (c == 'h') {
            html = true;
            continue;
        }
        std::optional<ColourMode> m = c == 'c' ? parseColourMode(::optarg) : std::nullopt;
        if (!m)
            usageError(c == 'c' ? "year: --color takes auto, always or never" : "year: " + unknownOption(argv.data()));
        mode = *m;
    }
    args.assign(argv.begin() + ::optind, argv.begin() + argc);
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
    const std::string bytes = readExistingData(name);
    std::cout << (html ? yearHtml(bytes, year, name) : yearView(bytes, year, colourWanted(mode), localToday()));
    return 0;
}

int dispatch(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) usageError("a command is needed: lint, show, year, next, days, edit or convert");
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
    if (command == "next") return runNext(argc - 1, argv + 1);
    if (command == "days") return runDays(argc - 1, argv + 1);
    if (command == "edit") return runEdit(argc - 1, argv + 1);
    if (command == "convert") return runConvert(argc - 1, argv + 1);
    usageError("unknown command " + command);
}

}  // namespace

int main(int argc, char** argv) {
    // Every size nubocheck reads is bounded; memory the system will not give
    // ends it with a word, not an abort (an exception may need memory too).
    std::set_new_handler([] {
        std::fputs("nubocheck: out of memory\n", stderr);
        std::_Exit(2);
    });
    holdStandardHandles();
    prepareTextOutput();
    std::vector<std::string> arguments = commandArguments(argc, argv);
    std::vector<char*> pointers;
    for (std::string& a : arguments) pointers.push_back(a.data());
    pointers.push_back(nullptr);
    int code = dispatch(static_cast<int>(arguments.size()), pointers.data());
    bool failed = !std::cout || std::ferror(stdout) != 0;
    if (!failed) errno = 0;
    std::cout.flush();
    if (failed || std::fflush(stdout) != 0 || std::ferror(stdout) != 0 || !std::cout) {
        std::cerr << "nubocheck: write error" << (errno != 0 ? std::string(": ") + std::strerror(errno) : "") << "\n";
        return 2;
    }
    return code;
}
