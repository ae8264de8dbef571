/*
 * Starts a program on the slave side of a pseudo-terminal and plays the terminal from the master
 * side. What the program writes is appended to output by readSome, which the timed waits call in
 * turns of 10 ms, with reap after it to see whether the program has ended. The parent keeps the
 * slave open too, so the terminal's settings and unread input can still be looked at after that
 * end.
 */
#include "pseudo_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

#include <gtest/gtest.h>

namespace nubo::testing {
namespace {

using Clock = std::chrono::steady_clock;

int msUntil(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

PseudoTerminal::PseudoTerminal(const std::string& folder, std::vector<std::string> argv, std::vector<std::string> env,
                               const TerminalOptions& options)
    : drainMs_(options.drainMs) {
    winsize size{};
    size.ws_row = options.rows;
    size.ws_col = options.columns;
    if (::openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) throw std::runtime_error("openpty failed");
    // Set before the fork, so the program finds them from the start, and read back so that
    // settingsAtStart_ holds this state, the OPOST change included.
    termios settings{};
    ::tcgetattr(slave_, &settings);
    if (!options.outputProcessing) settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    ::tcsetattr(slave_, TCSANOW, &settings);
    ::tcgetattr(slave_, &settingsAtStart_);
    ::fcntl(master_, F_SETFL, O_NONBLOCK);

    std::vector<char*> argp, envp;
    for (std::string& a : argv) argp.push_back(a.data());
    argp.push_back(nullptr);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    child_ = ::fork();
    if (child_ == 0) {
        ::setsid();
        ::ioctl(slave_, TIOCSCTTY, 0);
        int in = options.inputFromNull ? ::open("/dev/null", O_RDONLY) : slave_;
        ::dup2(in, 0);
        ::dup2(slave_, 1);
        ::dup2(slave_, 2);
        ::close(master_);
        // Both exit codes come back through end(): 120 when the folder cannot be entered, 122 when
        // execve fails.
        if (::chdir(folder.c_str()) != 0) ::_exit(120);
        ::execve(argp[0], argp.data(), envp.data());
        ::_exit(122);
    }
}

PseudoTerminal::~PseudoTerminal() {
    // child_ is -1 when the fork failed, and kill on -1 would signal every process it may reach.
    if (child_ > 0 && !exited_) {
        ::kill(child_, SIGKILL);
        ::waitpid(child_, nullptr, 0);
    }
    ::close(master_);
    ::close(slave_);
}

// The search comes before the deadline test, so a timeout of 0 still finds text already read. With
// "A> B> " in output, a wait for "> " matches at 1 and sets seen_ to 3; the next one matches at 4.
bool PseudoTerminal::waitFor(const std::string& text, int timeoutMs) {
    for (auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);;) {
        std::size_t at = output.find(text, seen_);
        if (at != std::string::npos) {
            seen_ = at + text.size();
            return true;
        }
        if (msUntil(deadline) == 0) return false;
        bool read = readSome(10);
        // exited_ was set by an earlier turn's reap, so the wait gives up only when a read made
        // after the program's end brings nothing.
        if (!read && exited_) return false;
        reap();
    }
}

bool PseudoTerminal::readSome(int ms) {
    pollfd in{master_, POLLIN, 0};
    if (::poll(&in, 1, ms) <= 0) return false;
    char bytes[4096];
    ssize_t n = ::read(master_, bytes, sizeof bytes);
    if (n <= 0) return false;
    output.append(bytes, static_cast<std::size_t>(n));
    return true;
}

void PseudoTerminal::type(const std::string& bytes) {
    EXPECT_EQ(::write(master_, bytes.data(), bytes.size()), ssize_t(bytes.size()));
}

bool PseudoTerminal::stillRunsAfter(int ms) {
    for (auto deadline = Clock::now() + std::chrono::milliseconds(ms); msUntil(deadline) > 0 && !exited_;) {
        readSome(10);
        reap();
    }
    return !exited_;
}

std::optional<int> PseudoTerminal::end(int timeoutMs) {
    for (auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs); msUntil(deadline) > 0 && !exited_;) {
        readSome(10);
        reap();
    }
    if (!exited_) return std::nullopt;
    // Each read that brings bytes starts the drainMs_ wait anew; with 0, only what is already
    // there is taken.
    while (readSome(drainMs_)) {
    }
    return WIFEXITED(status_) ? WEXITSTATUS(status_) : -WTERMSIG(status_);
}

int PseudoTerminal::finish(int timeoutMs) {
    std::optional<int> code = end(timeoutMs);
    if (!code) {
        ADD_FAILURE() << "the program did not end; it wrote: " << output;
        return -1000;
    }
    return *code;
}

termios PseudoTerminal::settings() const {
    termios now{};
    ::tcgetattr(slave_, &now);
    return now;
}

std::string PseudoTerminal::inputLeft() {
    termios now = settings(), raw = now;
    // Without ICANON a line not yet ended by Enter can be read too; VMIN and VTIME at 0 make the
    // read return at once on an empty queue. The bytes returned, at most 64, are gone from the
    // queue.
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON);
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    ::tcsetattr(slave_, TCSANOW, &raw);
    char bytes[64];
    ssize_t n = ::read(slave_, bytes, sizeof bytes);
    ::tcsetattr(slave_, TCSANOW, &now);
    return n > 0 ? std::string(bytes, static_cast<std::size_t>(n)) : "";
}

void PseudoTerminal::reap() {
    if (!exited_ && ::waitpid(child_, &status_, WNOHANG) == child_) exited_ = true;
}

std::string withoutEscapes(const std::string& raw) {
    std::string out;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\x1b' && i + 1 < raw.size() && raw[i + 1] == '[') {
            // Steps over the '[' as well, which lies between '@' and '~' and would be taken for
            // the final byte.
            i += 2;
            while (i < raw.size() && !(raw[i] >= '@' && raw[i] <= '~')) ++i;
        } else if (raw[i] != '\r') {
            out.push_back(raw[i]);
        }
    }
    return out;
}

}  // namespace nubo::testing
