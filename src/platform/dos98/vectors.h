// The interrupt vectors and the Ctrl-Break checking that NUBO takes over for
// the run (DOS/PC-98): Ctrl-C, critical errors, the STOP key, the graphics
// BIOS.
#pragma once

namespace nubo::platform::vectors {

// Notes how they were found, then takes them.
void takeOver();
// Gives them back for good (the end of the run); nothing when never taken.
void giveBack();
// Gives back those that MS-DOS does not put back at the exit itself.
void giveBackAtExit();

// Around a command: lent as found, then taken again.
void lend();
void retake();

}  // namespace nubo::platform::vectors
