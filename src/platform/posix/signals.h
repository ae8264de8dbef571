// The signals that would end NUBO: held back for the whole run and taken
// only where the run may end, so that it ends on a record boundary of
// NUBO.BAT and the terminal comes back first.
#pragma once

#include <signal.h>

namespace nubo::platform::signals {

// Once, at start, one call: every signal whose default action ends the
// process is blocked; so are Ctrl-C's, Ctrl-\'s, a broken pipe's and the file
// size limit's, which NUBO passes over for the run (a failing write then
// fails as a full disk). The fault signals stay as they are (catchFaults).
void holdEnding();

// The signal mask found at start, for the commands that NUBO starts.
const sigset_t& maskAtStart();

// The first signal that came and ends the run, or 0; asks the kernel for one
// that is waiting. A signal that was ignored or blocked when NUBO started
// never ends the run.
int ending();
// The same without asking: the one already found, or 0.
int endingFound();

// The monotonic clock in milliseconds, for the waits' limits.
long millisecondsNow();

// Waits until the descriptor can be read (true), or until timeoutMs have
// passed (-1: no limit) or an ending signal has come (false). A descriptor of
// -1 makes it a pause that the signal cuts short. A signal that came before
// the wait is seen too: it is still waiting.
bool waitFor(int descriptor, int timeoutMs);

// While the terminal is raw: a fault of NUBO, or a fault signal sent to it,
// puts the terminal back before the process ends by it. Once per run.
void catchFaults();

// Ends the process by the signal that came, with its default action.
[[noreturn]] void endBy(int signal);

}  // namespace nubo::platform::signals
