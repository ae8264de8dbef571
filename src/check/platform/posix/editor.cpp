// The user's editor on POSIX systems: chosen as crontab and sudoedit choose it,
// run through sh -c, on a copy in a private folder under TMPDIR.
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "check/platform/editor.h"

namespace nubo::check {
namespace {

// An unset PATH counts as "/usr/bin:/bin", and empty entries are skipped.
bool onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string_view folders = path == nullptr ? "/usr/bin:/bin" : path;
    for (;;) {
        std::size_t end = folders.find(':');
        std::string folder(folders.substr(0, end));
        if (!folder.empty() && ::access((folder + "/" + program).c_str(), X_OK) == 0) return true;
        if (end == std::string_view::npos) return false;
        folders.remove_prefix(end + 1);
    }
}

constexpr int endingSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGUSR1, SIGUSR2, SIGALRM};

// The first ending signal that came, or 0; later ones do not replace it, but are still passed on
// to the editor.
volatile sig_atomic_t requested = 0;
// The editor while it runs, so that the handler passes the signal on at once.
volatile pid_t editor = 0;

void requestEnd(int signal) {
    // The handler can run between a failed call and the reading of its errno, so it puts errno
    // back.
    int saved = errno;
    if (requested == 0) requested = signal;
    if (editor > 0) ::kill(editor, signal);
    errno = saved;
}

}  // namespace

void holdEndingSignals() {
    struct sigaction hold {};  // no SA_RESTART: a wait or a read ends with EINTR
    hold.sa_handler = requestEnd;
    // Blocks other signals while the handler runs, so that two cannot both find requested at 0.
    sigfillset(&hold.sa_mask);
    for (int s : endingSignals) {
        struct sigaction found {};
        // A signal found ignored, as SIGHUP is under nohup, stays ignored.
        if (::sigaction(s, nullptr, &found) == 0 && found.sa_handler == SIG_DFL) ::sigaction(s, &hold, nullptr);
    }
}

int endingSignal() { return requested; }

// The default action must be back and the signal unblocked before it is raised. Should the process
// outlive that, it exits with the shell's number for such an end, 143 for SIGTERM (15).
void endBySignal(int signal) {
    ::signal(signal, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(signal);
    ::_exit(128 + signal);
}

bool readAnswer(std::string& line) {
    line.clear();
    for (;;) {
        // Looked at before each byte: a signal during the read gives EINTR, the loop comes round,
        // and the question ends here.
        if (requested != 0) return false;
        char c = 0;
        ssize_t n = ::read(STDIN_FILENO, &c, 1);
        if (n < 0 && errno == EINTR) continue;
        // A last line without a line end still counts as an answer; an error does not, whatever
        // was read before it.
        if (n <= 0) return !line.empty() && n == 0;
        if (c == '\n') return true;
        line += c;
    }
}

// $VISUAL, else $EDITOR, else the system's editor, else vi.
std::string editorCommand() {
    for (const char* name : {"VISUAL", "EDITOR"}) {
        const char* value = std::getenv(name);
        // A variable that is set but empty counts as unset.
        if (value != nullptr && value[0] != 0) return value;
    }
    return onPath("editor") ? "editor" : "vi";
}

std::string runEditor(const std::string& command, const std::string& file) {
    struct sigaction ignore {
    }, oldInt{}, oldQuit{};
    // Set before the fork, so that an interrupt key meant for the editor is not taken as a request
    // to end nubocheck.
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGINT, &ignore, &oldInt);
    ::sigaction(SIGQUIT, &ignore, &oldQuit);
    pid_t child = ::fork();
    if (child > 0) editor = child;
    // A signal that came before editor was set has been noted but not passed on, so it is sent
    // now.
    if (child > 0 && requested != 0) ::kill(child, requested);
    // The child puts back what was there before: exec keeps an ignored signal ignored, but resets
    // a handled one to its default.
    if (child == 0) {
        ::sigaction(SIGINT, &oldInt, nullptr);
        ::sigaction(SIGQUIT, &oldQuit, nullptr);
        // A plain command takes the shell's place, so that a signal passed on reaches the editor itself.
        bool plain = command.find_first_of(";&|()\n") == std::string::npos;
        // "code --wait" becomes exec code --wait "$1". The file name goes in as an argument, so
        // blanks or quotes in it are not read by the shell.
        std::string script = (plain ? "exec " : "") + command + " \"$1\"";
        ::execl("/bin/sh", "sh", "-c", script.c_str(), "sh", file.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    // The handler is set without SA_RESTART, so a signal breaks off the wait, which must then be
    // taken up again.
    while (child > 0 && ::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // Once the child has been waited for, its number may go to another process, which the handler
    // must not signal.
    editor = 0;
    ::sigaction(SIGINT, &oldInt, nullptr);
    ::sigaction(SIGQUIT, &oldQuit, nullptr);
    if (child < 0) return std::string("cannot start it: ") + std::strerror(errno);
    if (WIFSIGNALED(status)) return "it was ended by signal " + std::to_string(WTERMSIG(status));
    if (WEXITSTATUS(status) != 0) return "it ended with exit status " + std::to_string(WEXITSTATUS(status));
    return {};
}

PrivateCopy::PrivateCopy(const std::string& name) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && tmp[0] != 0 ? tmp : "/tmp") + "/nubocheck-XXXXXX";
    // mkdtemp fills in the X's in place and makes a folder for its owner alone. When it fails,
    // folder_ stays empty, which made() reports.
    if (::mkdtemp(pattern.data()) == nullptr) {
        why_ = std::strerror(errno);
        return;
    }
    folder_ = pattern;
    std::size_t slash = name.rfind('/');
    // A name of "a/b.dat" gives "b.dat.txt" in the folder.
    path_ = folder_ + "/" + (slash == std::string::npos ? name : name.substr(slash + 1)) + ".txt";
}

PrivateCopy::~PrivateCopy() {
    if (!kept_) remove();
}

// The file goes first, since rmdir takes only an empty folder. The cleared names make a second
// call, such as the destructor's, do nothing.
void PrivateCopy::remove() {
    if (!path_.empty()) ::unlink(path_.c_str());
    if (!folder_.empty()) ::rmdir(folder_.c_str());
    path_.clear();
    folder_.clear();
}

bool PrivateCopy::write(const std::string& text) {
    ::unlink(path_.c_str());
    // O_EXCL accepts no existing file, hence the unlink before it; a new file also gets the mode
    // 0600 afresh.
    int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
    if (fd < 0) {
        why_ = std::strerror(errno);
        return false;
    }
    bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    // close stands before the &&, so it runs after a failed write too.
    ok = ::close(fd) == 0 && ok;
    if (!ok) why_ = std::strerror(errno);
    return ok;
}

}  // namespace nubo::check
