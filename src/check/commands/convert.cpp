// nubocheck convert: edit's conversion for scripts, either way, with its checks.
#include <string>

#include "check/commands/command.h"
#include "check/commands/lint.h"
#include "check/model/editable_text.h"
#include "check/model/messages.h"
#include "check/platform/file_io.h"
#include "check/platform/output.h"

namespace nubo::check {

// Reads the whole input, converts it in memory, checks it, and writes only at the end, so a
// refusal leaves an existing output as it was. Returns 0 when written without a lint error, 1 when
// the conversion or lint objects, 2 when reading or writing fails.
int runConvert(int argc, char** argv) {
    // Starts at 1 because direction uses 0 for "not given yet"; getopt_long returns these values
    // as they are.
    enum Option { toDat = 1, toUtf8, force };
    static const option longOptions[] = {{"to-dat", no_argument, nullptr, toDat},
                                         {"to-utf8", no_argument, nullptr, toUtf8},
                                         {"force", no_argument, nullptr, force},
                                         {nullptr, 0, nullptr, 0}};
    int direction = 0;
    bool forced = false;
    OptionReader options(argc, argv, "", longOptions);
    for (int c; (c = options.next()) != -1;) {
        if (c == force) {
            forced = true;
            continue;
        }
        // Giving the same direction twice is accepted; only a mix of both is an error.
        if (direction != 0 && direction != c) usageError(tr("convert: either --to-dat or --to-utf8"));
        direction = c;
    }
    if (direction == 0) usageError(tr("convert: --to-dat or --to-utf8 is needed"));
    const std::vector<std::string> operands = options.operands();
    if (operands.size() > 2) usageError(tr("convert: an input and an output at most"));
    std::string in = operands.size() > 0 ? operands[0] : "-";
    std::string out = operands.size() > 1 ? operands[1] : "-";
    // The shown names are for messages only; in and out keep "-", which is tested again below.
    std::string shownIn = in == "-" ? tr("standard input") : in;
    std::string shownOut = out == "-" ? tr("standard output") : out;

    std::string error;
    // The input is complete in memory before the output is touched, so IN and OUT may name the
    // same file.
    std::optional<std::string> bytes = readWholeFile(in, error);
    if (!bytes) {
        printError("nubocheck: ", shownIn, ": ", error, "\n");
        return 2;
    }
    Conversion result = direction == toDat ? dataBytes(*bytes) : editableText(*bytes);
    if (result.refused()) {
        printError("nubocheck: ", shownIn, ":", std::to_string(result.line), ":", std::to_string(result.column), ": ",
                   result.why, "\n");
        return 1;
    }
    if (result.endMarkAdded)
        printError("nubocheck: ",
                   tr("the text has no end-mark line: one is put behind its last line, so that the last section ends "
                      "there"),
                   "\n");
    bool wrong = false;
    // Lint checks the converted bytes, not the input, so its findings carry the output's name.
    // Warnings are printed too, but only an error sets wrong.
    if (direction == toDat)
        for (const Finding& f : lint(result.bytes, lintOptionsHere())) {
            printError(formatFinding(shownOut, f), "\n");
            wrong = wrong || f.error;
        }
    if (wrong && !forced) {
        printError("nubocheck: ",
                   fill(tr("{1} not written: lint found an error (--force writes it anyway)"), {shownOut}), "\n");
        return 1;
    }
    if (out == "-") {
        print(result.bytes);
        // A failed flush gives 2 even if lint found an error.
        return flushOutput() ? (wrong ? 1 : 0) : 2;
    }
    Replacement done = replaceFile(out, result.bytes);
    if (done.outcome != Replaced::written) {
        printError("nubocheck: ", out, ": ", done.error, "\n");
        return 2;
    }
    sayOtherNamesKeepOldText(out, done.names);
    // --force writes the file but does not hide the error: the exit code is still 1.
    return wrong ? 1 : 0;
}

}  // namespace nubo::check
