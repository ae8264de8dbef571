// nubocheck edit: the data file through the user's editor, as crontab -e does
// it: a private UTF-8 copy, checked when the editor ends, the original replaced
// only when the user has what they want.
#include <string>

#include "check/commands/command.h"
#include "check/commands/lint.h"
#include "check/model/editable_text.h"
#include "check/model/messages.h"
#include "check/model/shown_text.h"
#include "check/platform/editor.h"
#include "check/platform/file_io.h"
#include "check/platform/output.h"

namespace nubo::check {
namespace {

// An empty reply in ask() means editAgain, and write is only returned where ask() was told that
// writing is allowed.
enum class Answer : std::uint8_t { editAgain, write, giveUp };

// Asks until a reply is understood. With mayWrite false, "w" matches no test, so the question
// comes again. A failed read counts as giveUp; without that return the loop would go on asking
// with no one there to answer.
Answer ask(bool mayWrite) {
    for (;;) {
        printError(mayWrite ? tr("(e)dit again, (w)rite anyway or (q)uit without writing? [e] ")
                            : tr("(e)dit again or (q)uit without writing? [e] "));
        std::string reply;
        if (!readAnswer(reply)) {
            printError("\n");
            return Answer::giveUp;
        }
        if (reply.empty() || reply == "e" || reply == "E") return Answer::editAgain;
        if (mayWrite && (reply == "w" || reply == "W")) return Answer::write;
        if (reply == "q" || reply == "Q") return Answer::giveUp;
    }
}

// Someone else changed the file while it was being edited: written over only when the user at the terminal says so.
bool writeOverChange(const std::string& name) {
    printError("nubocheck: ", fill(tr("{1} was changed by someone else while you edited it"), {name}), "\n");
    // With no terminal on standard input nobody can agree to it, so the other change stands.
    if (!isTerminal(0)) return false;
    for (;;) {
        printError(tr("(w)rite over their change or (q)uit without writing? [q] "));
        std::string reply;
        if (!readAnswer(reply)) {
            printError("\n");
            return false;
        }
        if (reply == "w" || reply == "W") return true;
        // An empty reply quits here, whereas in ask() it goes back to the editor: losing someone
        // else's change takes an explicit "w".
        if (reply.empty() || reply == "q" || reply == "Q") return false;
    }
}

// An ending signal came: the edited copy is kept and named when it holds
// anything the data file does not, else removed; then nubocheck ends by it.
void endIfSignalled(PrivateCopy& copy, const std::string& unchanged) {
    int signal = endingSignal();
    if (signal == 0) return;
    std::string error;
    // With no path or an unreadable copy, text stays empty and the else branch below removes the
    // copy, as it does for unchanged text.
    std::optional<std::string> text = copy.path().empty() ? std::nullopt : readWholeFile(copy.path(), error);
    if (text && *text != unchanged) {
        copy.keep();
        printError("nubocheck: ",
                   fill(tr("ended by signal {1}; your text is kept in {2}"), {std::to_string(signal), copy.path()}),
                   "\n");
    } else {
        copy.remove();
    }
    endBySignal(signal);
}

}  // namespace

// Returns 0 when the file was written or the text came back unchanged. It returns 1 when the file
// is left alone because of its text, the editor, a lost copy or the user's answer, and 2 when the
// file, the terminal, the private copy or the replacement stood in the way.
int runEdit(int argc, char** argv) {
    static const option longOptions[] = {{"no-terminal", no_argument, nullptr, 't'}, {nullptr, 0, nullptr, 0}};
    bool needTerminal = true;
    OptionReader options(argc, argv, "", longOptions);
    while (options.next() != -1) needTerminal = false;  // --no-terminal, the only option
    const std::vector<std::string> operands = options.operands();
    if (operands.size() > 1) usageError(fill(tr("{1}: one file at most"), {"edit"}));
    std::string name = operands.empty() ? "NUBO.DAT" : operands.front();

    std::string error;
    // What may not be replaced is refused before anyone edits it for nothing.
    if (!mayReplace(name, error)) {
        printError("nubocheck: ", name, ": ", error, "\n");
        return 2;
    }
    std::optional<std::string> data = readWholeFile(name, error);
    // A missing file is told from other failures by this exact wording of readWholeFile, so the
    // two must change together.
    if (!data && error != "no such file") {
        printError("nubocheck: ", name, ": ", error, "\n");
        return 2;
    }
    if (!data) printError("nubocheck: ", fill(tr("{1} does not exist yet: starting from an empty text"), {name}), "\n");
    // data itself stays empty for a missing file. replaceFile gets it later as the state the edit
    // started from, so it must not be altered on the way.
    Conversion shown = editableText(data ? *data : std::string());
    if (shown.refused()) {
        printError("nubocheck: ",
                   fill(tr("{1}:{2}:{3}: cannot be edited without changing it: {4}"),
                        {name, std::to_string(shown.line), std::to_string(shown.column), shown.why}),
                   "\n");
        printError("nubocheck: ", fill(tr("{1} is left as it is"), {name}), "\n");
        return 1;
    }
    if (needTerminal && !(isTerminal(0) && isTerminal(1))) {
        printError("nubocheck: ", tr("edit needs a terminal (--no-terminal edits without one)"), "\n");
        return 2;
    }
    // Must come before the copy is made: from here on a signal is picked up by endingSignal at
    // chosen points, where the copy can still be kept or removed.
    holdEndingSignals();
    PrivateCopy copy(name);
    if (!copy.made() || !copy.write(shown.bytes)) {
        printError("nubocheck: ", fill(tr("cannot make a private copy to edit: {1}"), {copy.why()}), "\n");
        return 2;
    }
    // True when the file ends in CR LF 1A with nothing behind. If the editor then adds a line end,
    // the new bytes end in 0D 0A 1A 0D 0A, and cutting two bytes below restores 0D 0A 1A.
    bool bareEnd = data && data->ends_with("\r\n\x1a");
    std::string editor = editorCommand();
    // Each round opens the same copy, so editing again goes on from the text as the user left it.
    for (;;) {
        std::string failed = runEditor(editor, copy.path());
        // Comes before the editor's failure is looked at, so that a signal ends the run as a
        // signal and not with the plain return of 1.
        endIfSignalled(copy, shown.bytes);
        if (!failed.empty()) {
            printError("nubocheck: ", fill(tr("the editor ({1}) failed: {2}"), {editor, failed}), "\n");
            printError("nubocheck: ", fill(tr("{1} is left as it is"), {name}), "\n");
            return 1;
        }
        std::optional<std::string> text = readWholeFile(copy.path(), error);
        if (!text) {
            printError("nubocheck: ", fill(tr("the edited copy is gone ({1}); {2} is left as it is"), {error, name}),
                       "\n");
            return 1;
        }
        // Compared with the text first handed out, not with the last round's: taking back all
        // edits in a later round also ends here with 0.
        if (*text == shown.bytes) {
            printError("nubocheck: ", fill(tr("no changes made to {1}"), {name}), "\n");
            return 0;
        }
        Conversion written = dataBytes(*text);
        // Text that converts and has no error is written without a question; warnings alone are
        // printed and do not ask.
        Answer answer = Answer::write;
        // Refused text has no bytes fit to write, so ask() does not offer writing.
        if (written.refused()) {
            printError("nubocheck: ",
                       fill(tr("line {1}, column {2}: {3}"),
                            {std::to_string(written.line), std::to_string(written.column), written.why}),
                       "\n");
            answer = ask(false);
        } else {
            if (written.endMarkAdded)
                printError("nubocheck: ",
                           tr("the text has no end-mark line: one is put behind its last line, so that the last "
                              "section ends there"),
                           "\n");
            // Editors end the last line; an end mark that closed the file stays the last byte.
            if (bareEnd && written.bytes.ends_with("\r\n\x1a\r\n")) written.bytes.resize(written.bytes.size() - 2);
            // Every finding is printed before the question, and one error among them is enough to
            // ask it.
            bool wrong = false;
            for (const Finding& f : lint(written.bytes, lintOptionsHere())) {
                printError(formatFinding(name, f), "\n");
                wrong = wrong || f.error;
            }
            if (wrong) answer = ask(true);
        }
        // A signal may have come while the question stood. It is handled before the answer,
        // because this call keeps changed text, while giving up returns without keeping the copy.
        endIfSignalled(copy, shown.bytes);
        if (answer == Answer::giveUp) {
            printError("nubocheck: ", fill(tr("{1} is left as it is"), {name}), "\n");
            return 1;
        }
        if (answer == Answer::editAgain) continue;
        // The first call passes the starting state, so a file changed since then gives the outcome
        // changed. Only after the user agrees does the second call go without it and replace
        // whatever is there now.
        Replacement done = replaceFile(name, written.bytes, &data);
        if (done.outcome == Replaced::changed && writeOverChange(name)) done = replaceFile(name, written.bytes);
        // Covers a declined overwrite as well as a failed one: the edited text exists nowhere else
        // now, so the copy is kept and named.
        if (done.outcome != Replaced::written) {
            copy.keep();
            printError("nubocheck: ",
                       fill(done.outcome == Replaced::changed ? tr("{1} is left as it is{2}; your text is kept in {3}")
                                                              : tr("{1}: {2}; your text is kept in {3}"),
                            {name, done.error, copy.path()}),
                       "\n");
            return 2;
        }
        printError("nubocheck: ", fill(tr("{1} written"), {name}), "\n");
        sayOtherNamesKeepOldText(name, done.names);
        // endIfSignalled would not do here: it would keep the copy because it differs from the
        // starting text, although that text is now in the data file.
        if (int signal = endingSignal(); signal != 0) {
            copy.remove();
            endBySignal(signal);
        }
        return 0;
    }
}

}  // namespace nubo::check
