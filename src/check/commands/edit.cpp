// nubocheck edit: the data file through the user's editor, as crontab -e does
// it: a private UTF-8 copy, checked when the editor ends, the original replaced
// only when the user has what they want.
#include <iostream>
#include <string>

#include "check/commands/command.h"
#include "check/commands/lint.h"
#include "check/model/editable_text.h"
#include "check/model/shown_text.h"
#include "check/platform/editor.h"
#include "check/platform/file_io.h"

namespace nubo::check {
namespace {

enum class Answer : std::uint8_t { editAgain, write, giveUp };

Answer ask(bool mayWrite) {
    for (;;) {
        std::cerr << (mayWrite ? "(e)dit again, (w)rite anyway or (q)uit without writing? [e] "
                               : "(e)dit again or (q)uit without writing? [e] ")
                  << std::flush;
        std::string reply;
        if (!readAnswer(reply)) {
            std::cerr << "\n";
            return Answer::giveUp;
        }
        if (reply.empty() || reply == "e" || reply == "E") return Answer::editAgain;
        if (mayWrite && (reply == "w" || reply == "W")) return Answer::write;
        if (reply == "q" || reply == "Q") return Answer::giveUp;
    }
}

// Someone else changed the file while it was being edited: written over only when the user at the terminal says so.
bool writeOverChange(const std::string& name) {
    std::cerr << "nubocheck: " << name << " was changed by someone else while you edited it\n";
    if (!isTerminal(0)) return false;
    for (;;) {
        std::cerr << "(w)rite over their change or (q)uit without writing? [q] " << std::flush;
        std::string reply;
        if (!readAnswer(reply)) {
            std::cerr << "\n";
            return false;
        }
        if (reply == "w" || reply == "W") return true;
        if (reply.empty() || reply == "q" || reply == "Q") return false;
    }
}

// An ending signal came: the edited copy is kept and named when it holds
// anything the data file does not, else removed; then nubocheck ends by it.
void endIfSignalled(PrivateCopy& copy, const std::string& unchanged) {
    int signal = endingSignal();
    if (signal == 0) return;
    std::string error;
    std::optional<std::string> text = copy.path().empty() ? std::nullopt : readWholeFile(copy.path(), error);
    if (text && *text != unchanged) {
        copy.keep();
        std::cerr << "nubocheck: ended by signal " << signal << "; your text is kept in " << copy.path() << "\n";
    } else {
        copy.remove();
    }
    endBySignal(signal);
}

}  // namespace

int runEdit(int argc, char** argv) {
    static const option longOptions[] = {{"no-terminal", no_argument, nullptr, 't'}, {nullptr, 0, nullptr, 0}};
    bool needTerminal = true;
    OptionReader options(argc, argv, "", longOptions);
    while (options.next() != -1) needTerminal = false;  // --no-terminal, the only option
    const std::vector<std::string> operands = options.operands();
    if (operands.size() > 1) usageError("edit: one file at most");
    std::string name = operands.empty() ? "NUBO.DAT" : operands.front();

    std::string error;
    // What may not be replaced is refused before anyone edits it for nothing.
    if (!mayReplace(name, error)) {
        std::cerr << "nubocheck: " << name << ": " << error << "\n";
        return 2;
    }
    std::optional<std::string> data = readWholeFile(name, error);
    if (!data && error != "no such file") {
        std::cerr << "nubocheck: " << name << ": " << error << "\n";
        return 2;
    }
    if (!data) std::cerr << "nubocheck: " << name << " does not exist yet: starting from an empty text\n";
    Conversion shown = editableText(data ? *data : std::string());
    if (shown.refused()) {
        std::cerr << "nubocheck: " << name << ":" << shown.line << ":" << shown.column
                  << ": cannot be edited without changing it: " << shown.why << "\n"
                  << "nubocheck: " << name << " is left as it is\n";
        return 1;
    }
    if (needTerminal && !(isTerminal(0) && isTerminal(1))) {
        std::cerr << "nubocheck: edit needs a terminal (--no-terminal edits without one)\n";
        return 2;
    }
    holdEndingSignals();
    PrivateCopy copy(name);
    if (!copy.made() || !copy.write(shown.bytes)) {
        std::cerr << "nubocheck: cannot make a private copy to edit: " << copy.why() << "\n";
        return 2;
    }
    bool bareEnd = data && data->ends_with("\r\n\x1a");
    std::string editor = editorCommand();
    for (;;) {
        std::string failed = runEditor(editor, copy.path());
        endIfSignalled(copy, shown.bytes);
        if (!failed.empty()) {
            std::cerr << "nubocheck: the editor (" << editor << ") failed: " << failed << "\n"
                      << "nubocheck: " << name << " is left as it is\n";
            return 1;
        }
        std::optional<std::string> text = readWholeFile(copy.path(), error);
        if (!text) {
            std::cerr << "nubocheck: the edited copy is gone (" << error << "); " << name << " is left as it is\n";
            return 1;
        }
        if (*text == shown.bytes) {
            std::cerr << "nubocheck: no changes made to " << name << "\n";
            return 0;
        }
        Conversion written = dataBytes(*text);
        Answer answer = Answer::write;
        if (written.refused()) {
            std::cerr << "nubocheck: line " << written.line << ", column " << written.column << ": " << written.why
                      << "\n";
            answer = ask(false);
        } else {
            if (written.endMarkAdded)
                std::cerr << "nubocheck: the text has no end-mark line: one is put behind its last line, so that the "
                             "last section ends there"
                          << "\n";
            // Editors end the last line; an end mark that closed the file stays the last byte.
            if (bareEnd && written.bytes.ends_with("\r\n\x1a\r\n")) written.bytes.resize(written.bytes.size() - 2);
            bool wrong = false;
            for (const Finding& f : lint(written.bytes, lintOptionsHere())) {
                std::cerr << formatFinding(name, f) << "\n";
                wrong = wrong || f.error;
            }
            if (wrong) answer = ask(true);
        }
        endIfSignalled(copy, shown.bytes);
        if (answer == Answer::giveUp) {
            std::cerr << "nubocheck: " << name << " is left as it is\n";
            return 1;
        }
        if (answer == Answer::editAgain) continue;
        Replacement done = replaceFile(name, written.bytes, &data);
        if (done.outcome == Replaced::changed && writeOverChange(name)) done = replaceFile(name, written.bytes);
        if (done.outcome != Replaced::written) {
            copy.keep();
            std::cerr << "nubocheck: " << name << (done.outcome == Replaced::changed ? " is left as it is" : ": ")
                      << done.error << "; your text is kept in " << copy.path() << "\n";
            return 2;
        }
        std::cerr << "nubocheck: " << name << " written\n";
        if (done.names > 1)
            std::cerr << "nubocheck: " << name << " is a new file now: the " << done.names - 1
                      << (done.names == 2 ? " other name" : " other names")
                      << " of the old one (hard links) keep the old text\n";
        if (int signal = endingSignal(); signal != 0) {
            copy.remove();
            endBySignal(signal);
        }
        return 0;
    }
}

}  // namespace nubo::check
