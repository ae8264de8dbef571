// The signals that would end NUBO: caught for the whole run, so that the run
// ends on a record boundary of NUBO.BAT and the terminal comes back first.
#pragma once

namespace nubo::platform::signals {

// Once, at start: every signal whose default action ends the process, and
// that was not ignored when NUBO started, is caught from here on.
void catchEnding();

// The first such signal that came during the run, or 0.
int ending();

// Ends the process by the signal that came, with its default action.
[[noreturn]] void endBy(int signal);

}  // namespace nubo::platform::signals
