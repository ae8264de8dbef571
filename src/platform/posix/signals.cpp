#include "platform/posix/signals.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <climits>
#include <cstddef>

#ifdef __linux__
#include <sys/signalfd.h>
#include <sys/syscall.h>
#endif

#include "platform/posix/terminal.h"

namespace nubo::platform::signals {
namespace {

// Never held: the signals of job control, those that are ignored by default,
// and the faults, which cannot wait (catchFaults).
constexpr int passedSignals[] = {SIGKILL,  SIGSTOP, SIGTSTP, SIGTTIN, SIGTTOU, SIGCONT, SIGCHLD, SIGURG,
                                 SIGWINCH, SIGSEGV, SIGBUS,  SIGILL,  SIGFPE,  SIGTRAP, SIGSYS,  SIGABRT};
// Held for the run, and never taken: NUBO passes over them.
constexpr int passedOver[] = {SIGINT, SIGQUIT, SIGPIPE, SIGXFSZ};
constexpr int faultSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP, SIGSYS, SIGABRT};

#ifdef __linux__
// Signal n is bit n - 1 of the words that sigset_t begins with, as the kernel
// takes them. Set by hand: each C library function costs its binding at
// every start.
constexpr int wordBits = sizeof(unsigned long) * CHAR_BIT;
std::size_t wordOf(int signal) { return static_cast<std::size_t>(signal - 1) / wordBits; }
unsigned long bitOf(int signal) { return 1UL << ((signal - 1) % wordBits); }
void add(sigset_t& set, int signal) { reinterpret_cast<unsigned long*>(&set)[wordOf(signal)] |= bitOf(signal); }
void remove(sigset_t& set, int signal) { reinterpret_cast<unsigned long*>(&set)[wordOf(signal)] &= ~bitOf(signal); }
// Every signal.
void fill(sigset_t& set) {
    for (std::size_t i = 0; i <= wordOf(NSIG - 1); ++i) reinterpret_cast<unsigned long*>(&set)[i] = ~0UL;
}
// The signals of set that are not in other.
void takeAway(sigset_t& set, const sigset_t& other) {
    for (std::size_t i = 0; i <= wordOf(NSIG - 1); ++i)
        reinterpret_cast<unsigned long*>(&set)[i] &= ~reinterpret_cast<const unsigned long*>(&other)[i];
}
#else
void add(sigset_t& set, int signal) { ::sigaddset(&set, signal); }
void remove(sigset_t& set, int signal) { ::sigdelset(&set, signal); }
void fill(sigset_t& set) { ::sigfillset(&set); }
void takeAway(sigset_t& set, const sigset_t& other) {
    for (int signal = 1; signal < NSIG; ++signal)
        if (::sigismember(&other, signal) == 1) ::sigdelset(&set, signal);
}
#endif

sigset_t foundMask;
// Held, not passed over, and neither blocked nor ignored at start.
sigset_t endingSet;
int endingSignal;

// Readable while an ending signal waits, so that a wait sees it however
// early it came (-1: none on this system).
int notice = -2;

int noticeDescriptor() {
    if (notice == -2) {
#ifdef __linux__
        // The kernel's own call: its mask is the 64 signals' 8 bytes.
        notice = static_cast<int>(::syscall(SYS_signalfd4, -1, &endingSet, 8, SFD_CLOEXEC | SFD_NONBLOCK));
#endif
        if (notice < 0) notice = -1;
    }
    return notice;
}

bool ignoredAtStart(int signal) {
    // NUBO changes no disposition of these signals: as they are now, they were.
    struct sigaction now;
    return ::sigaction(signal, nullptr, &now) == 0 && now.sa_handler == SIG_IGN;
}

void endNow(int signal) {
    terminal::putBack();
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    ::sigaction(signal, &byDefault, nullptr);
    ::raise(signal);  // delivered, with its default action, when this handler returns
}

}  // namespace

void holdEnding() {
    sigset_t held{};
    fill(held);
    for (int signal : passedSignals) remove(held, signal);
    ::sigprocmask(SIG_BLOCK, &held, &foundMask);
    endingSet = held;
    takeAway(endingSet, foundMask);
    for (int signal : passedOver) remove(endingSet, signal);
}

const sigset_t& maskAtStart() { return foundMask; }

int ending() {
    static const struct timespec now {};
    while (endingSignal == 0) {
        // Taken from the kernel: a signal that waits and was ignored at start
        // is gone with it.
        int signal = ::sigtimedwait(&endingSet, nullptr, &now);
        if (signal <= 0) break;
        if (!ignoredAtStart(signal)) endingSignal = signal;
    }
    return endingSignal;
}

int endingFound() { return endingSignal; }

long millisecondsNow() {
    struct timespec now;
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

bool waitFor(int descriptor, int timeoutMs) {
    // Without the notice, the wait looks for a signal every so often.
    constexpr int lookEveryMs = 50;
    long deadline = millisecondsNow() + timeoutMs;
    int signalled = noticeDescriptor();
    if (signalled < 0 && ending() != 0) return false;
    for (;;) {
        pollfd watched[2] = {{signalled, POLLIN, 0}, {descriptor, POLLIN, 0}};
        int left = timeoutMs < 0 ? -1 : static_cast<int>(deadline - millisecondsNow());
        if (timeoutMs >= 0 && left < 0) left = 0;
        if (signalled < 0 && (left < 0 || left > lookEveryMs)) left = lookEveryMs;
        int ready = ::poll(watched, 2, left);
        if (ready < 0 && errno != EINTR) return false;
        if ((watched[0].revents != 0 || signalled < 0) && ending() != 0) return false;
        if (ready > 0 && watched[1].revents != 0) return true;
        if (timeoutMs >= 0 && millisecondsNow() >= deadline) return false;
    }
}

void catchFaults() {
    static bool caught;
    if (caught) return;
    caught = true;
    // A fault signal that was ignored at start stays ignored.
    struct sigaction handler {};
    handler.sa_handler = endNow;
    fill(handler.sa_mask);
    for (int signal : faultSignals) {
        struct sigaction found;
        if (::sigaction(signal, &handler, &found) == 0 && found.sa_handler != SIG_DFL)
            ::sigaction(signal, &found, nullptr);
    }
}

void endBy(int signal) {
    // Sent again (the first may have been taken), it waits until the mask
    // lets it through: its disposition is still the default.
    ::raise(signal);
    sigset_t only{};
    add(only, signal);
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
    ::_exit(128 + signal);  // as a shell reports it, should the signal not end us
}

}  // namespace nubo::platform::signals
