// Standard output and the terminal on POSIX systems: the buffered output, the
// display in the terminal's character set, the cursor query and the key wait.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace nubo::platform::terminal {

// Once, at start: whether standard output is a terminal, and its window size.
void setUp();

// Whether the descriptor is a terminal (isatty, through the ioctl that the
// run needs anyway: each further C library call costs its binding at start).
bool isTerminal(int fd);
// The same for standard input and output, asked once each in a run.
bool inputIsTerminal();
bool outputIsTerminal();

// Bytes to standard output exactly as they are.
void emitRaw(Bytes bytes);
// The program's Shift-JIS text for a person to read: on a terminal whose
// character set is UTF-8 it is converted, elsewhere it goes as it is. The
// text holds whole characters.
void emitText(Bytes bytes);
// Writes what is buffered; before anything else can write to the terminal.
void flush();

// Asks the terminal where its cursor stands. Without an answer (no terminal,
// a dumb one, a terminal that does not answer in time) the position is
// unknown and taken as row 1, column 1; after one query unanswered in time
// none is sent again this run.
Cursor readCursor();
// Moves the terminal's cursor, when the position is known from an answer.
void placeCursor(std::uint8_t row, std::uint8_t column);
// After a command that may have written anywhere: no placement until the
// position is asked again.
void forgetPosition();
// Leaves the terminal's cursor visible.
void showCursor();

// Reads the answer to a query that went unanswered in time, if it comes
// soon, unseen; then the terminal's settings are the ones found. Before
// anything else reads the terminal (a command, the key wait, the shell).
void settle();
// Puts the terminal's settings back; safe in a signal handler.
void putBack();

// A short pause, every key typed so far thrown away, one key read unechoed;
// the terminal's settings are restored whatever happens.
void waitForKey();

}  // namespace nubo::platform::terminal
