// The end of a run, declared here so that any step can end it.
// A seam: declared here for the failing step, defined by the run sequence (app/run_sequence.cpp).
#pragma once

namespace nubo {

// The end step: closes the open files, waits for a key after a reported
// error on a console, gives the screen and the system settings back, exits 0.
[[noreturn]] void endRun();

// Closes every file that is still open (the batch file writes its buffered
// lines first).
void closeOpenFiles();

}  // namespace nubo
