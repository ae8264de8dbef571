// The run from start to exit: the one flow that calls every other step.
#pragma once

namespace nubo {

// The whole run. Never returns: every path ends through endRun.
[[noreturn]] void run();

// The end step: closes the open files, waits for a key after a reported
// error on a console, gives the screen and the system settings back, exits 0.
[[noreturn]] void endRun();

// Closes every file that is still open (the batch file writes its buffered
// lines first).
void closeOpenFiles();

}  // namespace nubo
