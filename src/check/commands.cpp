/*
 * Holds the command table and everything driven by it: the usage lines, the help and the choice of
 * the function to run. An argument list goes through dispatch, which answers help and version
 * requests itself and hands the rest to the matching entry's run function. A usage error, whether
 * from dispatch or from deep inside a command, travels as an exception to runCommandLine, which
 * turns it into a message and exit code 2.
 */
#include "check/commands.h"

#include <string>
#include <string_view>

#include "check/commands/command.h"
#include "check/model/messages.h"
#include "check/platform/output.h"

#ifndef NUBOCHECK_VERSION
// Must be a string literal, since the version output joins it to its neighbours at compile time.
// The build can define it; "0" is the fallback.
#define NUBOCHECK_VERSION "0"
#endif

namespace nubo::check {
namespace {

// clang-format off
constexpr Command table[] = {
    {"lint", "[--json] [FILE]",
     marked("  lint [FILE]   report what in FILE (default NUBO.DAT) nubo reads otherwise than\n"
     "                it may look: FILE:LINE:COL: error|warning: text; exit 1 on an error\n"
     "      --json              the findings as a JSON array (file, line, column,\n"
     "                          severity, code, message, hint)\n"),
     runLint},
    {"show", "[--date YYYY-MM-DD] [--grph] [-E|-@] [--json] [--utf8] [FILE]",
     marked("  show [FILE]   what a run on one day would do, without writing or running anything:\n"
     "                the keys tried, the records of NUBO.BAT, the commands, the end\n"
     "      --date YYYY-MM-DD   the day (default: today)\n"
     "      --grph              as if the GRPH key were held\n"
     "      -E, -@              as if nubo were started with this option\n"
     "      --json              machine-readable: the data's bytes as U+0000..U+00FF,\n"
     "                          the file name as UTF-8 text\n"
     "      --utf8              show Shift-JIS text as UTF-8 (default: on a UTF-8 terminal)\n"),
     runShow},
    {"year", "[--color=WHEN | --html] [YEAR] [FILE]",
     marked("  year [YEAR] [FILE]  a calendar of YEAR (default: this year), each day marked by\n"
     "                the section that wins it; today reversed when coloured\n"
     "      --color=WHEN        auto, always or never (see below)\n"
     "      --html              the calendar as a standalone, printable HTML page\n"),
     runYear},
    {"next", "[-n N] [--from YYYY-MM-DD] [--grph] [--color=WHEN] [--utf8] [FILE]",
     marked("  next [FILE]   for each key line, the next days its section wins (or why never),\n"
     "                with its line and the first line it writes to NUBO.BAT\n"
     "      -n N                N days per key (default 3)\n"
     "      --from YYYY-MM-DD   from this day on (default: today)\n"
     "      --grph              as if the GRPH key were held\n"
     "      --color=WHEN        auto, always or never (see below)\n"
     "      --utf8              show Shift-JIS text as UTF-8 (default: on a UTF-8 terminal)\n"),
     runNext},
    {"days", "[--color=WHEN] FROM TO [FILE]",
     marked("  days FROM TO [FILE]  one line per day from FROM to TO (YYYY-MM-DD): the day,\n"
     "                the winning key and line, how the run ends, the first line written\n"
     "      --color=WHEN        auto, always or never (see below)\n"),
     runDays},
    {"explain", "[--json] [--date YYYY-MM-DD] [--grph] [FILE]",
     marked("  explain [FILE]  the file read back section by section in words: each key line,\n"
     "                what it means, its next date, what it writes and runs, how it ends;\n"
     "                the key lines no day chooses, and why; what other days get\n"
     "      --json              the same as JSON, for tools\n"
     "      --date YYYY-MM-DD   next dates from this day on (default: today)\n"
     "      --grph              as if the GRPH key were held\n"),
     runExplain},
    {"edit", "[--no-terminal] [FILE]",
     marked("  edit [FILE]   FILE (default NUBO.DAT) in $VISUAL, else $EDITOR, else editor or vi,\n"
     "                as UTF-8 with LF line ends, the end mark as a line \"␚ end mark\";\n"
     "                written back as Shift-JIS with CR LF once lint finds no error\n"
     "      --no-terminal       edit without a terminal (answers from standard input)\n"),
     runEdit},
    {"convert", "--to-dat|--to-utf8 [--force] [IN [OUT]]",
     marked("  convert       UTF-8 text (LF or CR LF) to a data file, or back; - or nothing\n"
     "                for standard input and output; refuses what would not convert back\n"
     "      --to-dat            the text IN as the data file OUT, checked by lint\n"
     "      --to-utf8           the data file IN as the text OUT, as edit shows it\n"
     "      --force             write the data file even when lint finds an error\n"),
     runConvert},
};
// clang-format on

constexpr const char* notes = marked(
    "\n"
    "--color=WHEN (year, next, days): auto, always or never; auto: on a terminal\n"
    "whose TERM is set and not dumb, while NO_COLOR is unset or empty.\n"
    "\n"
    "A FILE named on the command line must exist. Without FILE, a NUBO.DAT missing\n"
    "here is what nubo meets on its first run: lint reports it, show previews it.\n"
    "\n"
    "Exit codes: 0 fine, 1 lint found an error (or edit and convert wrote nothing),\n"
    "2 bad usage, a missing or unreadable file, or output that could not be written.\n");

// One line per table entry, in table order, and a last one for the options that need no command.
std::string usage() {
    std::string out;
    std::string lead = tr("usage: ");
    for (const Command& c : table) {
        out += lead + "nubocheck " + c.name + " " + c.arguments + "\n";
        // Only the first line carries the translated prefix. From then on lead is blank and as
        // wide as the prefix, 7 columns for "usage: ", so that the command names line up. The
        // width is taken in columns because a translation may have more bytes than columns.
        lead = padded("", columns(lead));
    }
    return out + lead + "nubocheck --help | --version | CMD --help\n";
}

// With a command, prints that entry's usage and help; with nullptr, the usage and help of the
// whole table. The table and the notes hold the untranslated texts, and tr is applied only here,
// when they are printed.
void printHelp(const Command* only) {
    if (only != nullptr) {
        print(tr("usage: "), "nubocheck ", only->name, " ", only->arguments, "\n\n", tr(only->help), tr(notes));
        return;
    }
    print(usage(), "\n", tr("nubocheck: see what NUBO will do with its data file before it does it."), "\n\n");
    for (const Command& c : table) print(tr(c.help));
    // The notes have to follow the commands' parts, in both forms of the help: entries with
    // --color=WHEN say "see below" and mean these lines.
    print(tr(notes));
}

// Needs the exact name: neither a shortened one nor other capitals match. The result points into
// the static table, so it stays valid and is not to be freed; nullptr means there is no such
// command.
const Command* find(std::string_view name) {
    for (const Command& c : table)
        if (name == c.name) return &c;
    return nullptr;
}

// Returns the exit code. The first argument is tried as a global option before the table is
// searched, so an entry named like one of those options could not be reached.
int dispatch(int argc, char** argv) {
    // The names in this message are written by hand, in table order. A command added to the table
    // has to be added here too, and the changed text needs its translation again.
    if (argc < 2) usageError(tr("a command is needed: lint, show, year, next, days, explain, edit or convert"));
    std::string_view name = argv[1];
    if (name == "--help" || name == "-h") {
        printHelp(nullptr);
        return 0;
    }
    if (name == "--version") {
        print("nubocheck " NUBOCHECK_VERSION "\n");
        return 0;
    }
    const Command* command = find(name);
    if (command == nullptr) usageError(fill(tr("unknown command {1}"), {std::string(name)}));
    // Looks through all the arguments before the command reads any of them, so help wins over
    // mistakes elsewhere: "lint --bogus --help" prints lint's help and returns 0. Even a --help
    // standing where an option's value belongs is taken as the request.
    for (int i = 2; i < argc; ++i)
        if (std::string_view(argv[i]) == "--help" || std::string_view(argv[i]) == "-h") {
            printHelp(command);
            return 0;
        }
    // Shifts the arguments by one, so that the command's name becomes its argv[0], which
    // OptionReader puts in front of its messages. For "nubocheck year 2030" the command gets argc
    // 2 with "year" and "2030".
    return command->run(argc - 1, argv + 1);
}

}  // namespace

// Only UsageError is caught here; another exception passes on to the caller. Commands that end
// through std::exit, as missingFile does, do not come back here either. The message and the usage
// go out through printError, not print, which keeps them apart from a command's regular output.
int runCommandLine(int argc, char** argv) {
    try {
        return dispatch(argc, argv);
    } catch (const UsageError& error) {
        printError("nubocheck: ", error.what, "\n", usage());
        return 2;
    }
}

}  // namespace nubo::check
