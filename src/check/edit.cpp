// nubocheck edit: the data file through the user's editor, as crontab -e does
// it: a private UTF-8 copy, checked when the editor ends, the original replaced
// only when the user has what they want.
#include <fcntl.h>
#include <getopt.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "check/commands.h"
#include "check/editable_text.h"
#include "check/file_io.h"
#include "check/lint.h"
#include "check/text.h"

namespace nubo::check {
namespace {

// Empty entries in PATH are skipped, so the current folder is not searched through them. Without a
// PATH, the two usual system folders are tried.
bool onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path == nullptr ? "/usr/bin:/bin" : path);
    std::string folder;
    while (std::getline(folders, folder, ':'))
        if (!folder.empty() && ::access((folder + "/" + program).c_str(), X_OK) == 0) return true;
    return false;
}

// $VISUAL, else $EDITOR, else the system's editor, else vi: as crontab and sudoedit choose.
std::string editorCommand() {
    // A variable that is set but empty counts as unset, and the next name is tried.
    for (const char* name : {"VISUAL", "EDITOR"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && value[0] != 0) return value;
    }
    return onPath("editor") ? "editor" : "vi";
}

// The editor through the shell, so that "code --wait" works; the exit status,
// or a text that says why it failed.
std::string runEditor(const std::string& command, const std::string& file) {
    struct sigaction ignore {
    }, oldInt{}, oldQuit{};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGINT, &ignore, &oldInt);
    ::sigaction(SIGQUIT, &ignore, &oldQuit);
    pid_t child = ::fork();
    if (child == 0) {
        ::sigaction(SIGINT, &oldInt, nullptr);
        ::sigaction(SIGQUIT, &oldQuit, nullptr);
        // The command is left for the shell to split, while the file goes in as "$1", so spaces in
        // its path do no harm. "code --wait" becomes code --wait "$1"; the extra "sh" argument
        // only fills $0.
        std::string script = command + " \"$1\"";
        ::execl("/bin/sh", "sh", "-c", script.c_str(), "sh", file.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    // A signal can interrupt the wait while the editor still runs, so it is repeated. After a
    // failed fork there is nothing to wait for.
    while (child > 0 && ::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    ::sigaction(SIGINT, &oldInt, nullptr);
    ::sigaction(SIGQUIT, &oldQuit, nullptr);
    // Has to come before the status tests: after a failed fork the status is still 0 and would
    // read as success.
    if (child < 0) return std::string("cannot start it: ") + std::strerror(errno);
    if (WIFSIGNALED(status)) return "it was ended by signal " + std::to_string(WTERMSIG(status));
    if (WEXITSTATUS(status) != 0) return "it ended with exit status " + std::to_string(WEXITSTATUS(status));
    return {};
}

// A private folder with the copy to edit in it; both go when it does.
class PrivateCopy {
public:
    // mkdtemp fills in the X's within the string itself and creates the folder for this user only.
    // If it fails, both paths stay empty, which made reports and the destructor respects.
    explicit PrivateCopy(const std::string& name) {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp != nullptr && tmp[0] != 0 ? tmp : "/tmp") + "/nubocheck-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) return;
        folder_ = pattern;
        std::size_t slash = name.rfind('/');
        path_ = folder_ + "/" + (slash == std::string::npos ? name : name.substr(slash + 1)) + ".txt";
    }
    ~PrivateCopy() {
        if (kept_) return;
        // The file goes first, since rmdir removes only an empty folder.
        if (!path_.empty()) ::unlink(path_.c_str());
        if (!folder_.empty()) ::rmdir(folder_.c_str());
    }
    // A second object with the same paths would delete the folder while the first still uses it.
    PrivateCopy(const PrivateCopy&) = delete;
    PrivateCopy& operator=(const PrivateCopy&) = delete;

    bool made() const { return !folder_.empty(); }
    void keep() { kept_ = true; }
    const std::string& path() const { return path_; }
    bool write(const std::string& text) const {
        ::unlink(path_.c_str());
        // With O_EXCL the open succeeds only if it creates the file itself, which is why any
        // earlier copy is unlinked first. Mode 0600 keeps the text readable by its owner alone.
        int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
        if (fd < 0) return false;
        bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        // close stands first so that the descriptor is released even after a failed write. A short
        // write counts as a failure.
        return ::close(fd) == 0 && ok;
    }

private:
    std::string folder_;
    std::string path_;
    bool kept_ = false;
};

enum class Answer : std::uint8_t { editAgain, write, giveUp };

// Asks until it gets an answer it knows; an empty line means edit again. The end of input counts
// as giving up, or the loop would never end. When writing is not allowed, "w" is simply asked
// again.
Answer ask(bool mayWrite) {
    for (;;) {
        std::cerr << (mayWrite ? "(e)dit again, (w)rite anyway or (q)uit without writing? [e] "
                               : "(e)dit again or (q)uit without writing? [e] ")
                  << std::flush;
        std::string reply;
        if (!std::getline(std::cin, reply)) {
            std::cerr << "\n";
            return Answer::giveUp;
        }
        if (reply.empty() || reply == "e" || reply == "E") return Answer::editAgain;
        if (mayWrite && (reply == "w" || reply == "W")) return Answer::write;
        if (reply == "q" || reply == "Q") return Answer::giveUp;
    }
}

}  // namespace

// Returns 0 when the file was written or nothing changed, 1 when it is left alone because of its
// text, the editor or the user's answer, and 2 when a file, the terminal or the private copy
// fails.
int runEdit(int argc, char** argv) {
    static const option longOptions[] = {{"no-terminal", no_argument, nullptr, 't'}, {nullptr, 0, nullptr, 0}};
    bool needTerminal = true;
    ::opterr = 0;
    ::optind = 1;
    for (int c; (c = ::getopt_long(argc, argv, "", longOptions, nullptr)) != -1;) {
        if (c == 't')
            needTerminal = false;
        else
            usageError("edit: " + unknownOption(argv));
    }
    if (argc - ::optind > 1) usageError("edit: one file at most");
    std::string name = ::optind < argc ? argv[::optind] : "NUBO.DAT";

    std::string error;
    std::optional<std::string> data = readWholeFile(name, error);
    // A missing file is told from other failures by this exact text, so it has to stay the same as
    // the one readWholeFile sets.
    if (!data && error != "no such file") {
        std::cerr << "nubocheck: " << name << ": " << error << "\n";
        return 2;
    }
    if (!data) std::cerr << "nubocheck: " << name << " does not exist yet: starting from an empty text\n";
    Conversion shown = editableText(data ? *data : std::string());
    // Bytes that would not come back unchanged are refused before a copy exists or an editor
    // starts.
    if (shown.refused()) {
        std::cerr << "nubocheck: " << name << ":" << shown.line << ":" << shown.column
                  << ": cannot be edited without changing it: " << shown.why << "\n"
                  << "nubocheck: " << name << " is left as it is\n";
        return 1;
    }
    if (needTerminal && !(isTerminal(STDIN_FILENO) && isTerminal(STDOUT_FILENO))) {
        std::cerr << "nubocheck: edit needs a terminal (--no-terminal edits without one)\n";
        return 2;
    }
    PrivateCopy copy(name);
    if (!copy.made() || !copy.write(shown.bytes)) {
        std::cerr << "nubocheck: cannot make a private copy to edit: " << std::strerror(errno) << "\n";
        return 2;
    }
    // Remembers that the original ended in its end mark with no line end after it, for the
    // correction made after each edit.
    bool bareEnd = data && data->ends_with("\r\n\x1a");
    std::string editor = editorCommand();
    for (;;) {
        if (std::string failed = runEditor(editor, copy.path()); !failed.empty()) {
            std::cerr << "nubocheck: the editor (" << editor << ") failed: " << failed << "\n"
                      << "nubocheck: " << name << " is left as it is\n";
            return 1;
        }
        std::optional<std::string> text = readWholeFile(copy.path(), error);
        if (!text) {
            std::cerr << "nubocheck: the edited copy is gone (" << error << "); " << name << " is left as it is\n";
            return 1;
        }
        // The comparison is with the text first shown, in each round, so a user who undoes the
        // changes in a second round also ends here.
        if (*text == shown.bytes) {
            std::cerr << "nubocheck: no changes made to " << name << "\n";
            return 0;
        }
        // The answer starts as write, so a text that converts and has no error among its findings
        // is saved without a question.
        Conversion written = dataBytes(*text);
        Answer answer = Answer::write;
        if (written.refused()) {
            std::cerr << "nubocheck: line " << written.line << ", column " << written.column << ": " << written.why
                      << "\n";
            // Without a conversion there are no bytes to write, so only editing again or giving up
            // is offered.
            answer = ask(false);
        } else {
            // Editors end the last line; an end mark that closed the file stays the last byte.
            if (bareEnd && written.bytes.ends_with("\r\n\x1a\r\n")) written.bytes.resize(written.bytes.size() - 2);
            bool wrong = false;
            for (const Finding& f : lint(written.bytes)) {
                std::cerr << formatFinding(name, f) << "\n";
                // Findings that are not errors are printed too, but they alone do not hold up the
                // writing.
                wrong = wrong || f.error;
            }
            if (wrong) answer = ask(true);
        }
        if (answer == Answer::giveUp) {
            std::cerr << "nubocheck: " << name << " is left as it is\n";
            return 1;
        }
        // The copy is not written afresh, so the editor opens again on the user's latest text.
        if (answer == Answer::editAgain) continue;
        if (!replaceFile(name, written.bytes, error)) {
            // Needed before the return: the destructor would otherwise delete the copy, and with
            // it the user's edits that could not be saved.
            copy.keep();
            std::cerr << "nubocheck: " << name << ": " << error << "; your text is kept in " << copy.path() << "\n";
            return 2;
        }
        std::cerr << "nubocheck: " << name << " written\n";
        return 0;
    }
}

}  // namespace nubo::check
