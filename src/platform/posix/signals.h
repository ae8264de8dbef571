// The signals that would end NUBO: caught for the whole run, so that the run
// ends on a record boundary of NUBO.BAT and the terminal comes back first.
#pragma once

namespace nubo::platform::signals {

// Once, at start: every signal whose default action ends the process, and
// that was not ignored when NUBO started, is caught from here on.
void catchEnding();

// The first such signal that came during the run, or 0.
int ending();

// The monotonic clock in milliseconds, for the waits' limits.
long millisecondsNow();

// Waits until the descriptor can be read (true), or until timeoutMs have
// passed (-1: no limit) or such a signal has come (false). A descriptor of -1
// makes it a pause that the signal cuts short. No signal slips in between a
// check and the wait: the signal also makes a descriptor of its own readable.
bool waitFor(int descriptor, int timeoutMs);

// Ends the process by the signal that came, with its default action.
[[noreturn]] void endBy(int signal);

}  // namespace nubo::platform::signals
