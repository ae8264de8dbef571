#include "platform/posix/signals.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include "platform/posix/terminal.h"

namespace nubo::platform::signals {
namespace {

// Sent from outside: noted, and the run ends at its next record boundary
// (before or instead of the next command, or after the last line).
constexpr int deferredSignals[] = {
    SIGHUP, SIGTERM, SIGALRM,   SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF, SIGXCPU,
#ifdef __linux__
    SIGIO,  SIGPWR,  SIGSTKFLT,
#endif
};
// A fault of NUBO itself (or one sent as if it were): nothing of the run can
// be trusted any more, so only the terminal is put back before the end.
constexpr int faultSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP, SIGSYS, SIGABRT};

volatile sig_atomic_t endingSignal;
// Readable once an ending signal has come, so that a wait that began just
// after the last check still sees it.
int wakePipe[2] = {-1, -1};

void note(int signal) {
    if (endingSignal != 0) return;
    endingSignal = signal;
    int saved = errno;
    if (wakePipe[1] >= 0) (void)!::write(wakePipe[1], "", 1);
    errno = saved;
}

void endNow(int signal) {
    terminal::putBack();
    ::signal(signal, SIG_DFL);
    ::raise(signal);  // delivered, with its default action, when this handler returns
}

// Only a signal that would end NUBO is caught; an ignored or handled one
// stays as it was found. No SA_RESTART: a wait is cut short by it. One call
// sets and finds; the signals are blocked meanwhile, so that one ignored at
// start and sent now is discarded when it is ignored again, never noted.
void catchOne(int signal, void (*handler)(int)) {
    struct sigaction caught {};
    caught.sa_handler = handler;
    sigfillset(&caught.sa_mask);
    struct sigaction found;
    if (::sigaction(signal, &caught, &found) == 0 && found.sa_handler != SIG_DFL) ::sigaction(signal, &found, nullptr);
}

}  // namespace

void catchEnding() {
    sigset_t all, found;
    sigfillset(&all);
    ::sigprocmask(SIG_BLOCK, &all, &found);
    if (::pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) wakePipe[0] = wakePipe[1] = -1;
    for (int signal : deferredSignals) catchOne(signal, note);
#ifdef SIGRTMIN
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) catchOne(signal, note);
#endif
    for (int signal : faultSignals) catchOne(signal, endNow);
    ::sigprocmask(SIG_SETMASK, &found, nullptr);
}

int ending() { return endingSignal; }

long millisecondsNow() {
    struct timespec now;
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

bool waitFor(int descriptor, int timeoutMs) {
    long deadline = millisecondsNow() + timeoutMs;
    for (;;) {
        if (endingSignal != 0) return false;
        pollfd watched[2] = {{wakePipe[0], POLLIN, 0}, {descriptor, POLLIN, 0}};
        int left = timeoutMs < 0 ? -1 : static_cast<int>(deadline - millisecondsNow());
        if (timeoutMs >= 0 && left < 0) left = 0;
        int ready = ::poll(watched, 2, left);
        if (ready < 0 && errno == EINTR) continue;
        if (endingSignal != 0) return false;
        if (ready <= 0) return false;
        if (watched[1].revents != 0) return true;
    }
}

void endBy(int signal) {
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    ::sigaction(signal, &byDefault, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signal);
    ::_exit(128 + signal);  // as a shell reports it, should the signal not end us
}

}  // namespace nubo::platform::signals
