// Run-time errors: the numbered failures that end a run with a report.
#pragma once

#include <cstdint>

#include "base/bytes.h"
#include "platform/platform.h"

namespace nubo {

using RunError = std::uint16_t;

namespace runError {
constexpr RunError badArgument = 5;
constexpr RunError outOfMemory = 7;
constexpr RunError noTextRoom = 14;  // kept with its text; fixed buffers leave no text to run out of room
constexpr RunError noResponse = 24;
constexpr RunError deviceFault = 25;
constexpr RunError outOfPaper = 27;
constexpr RunError deviceIoError = 57;
constexpr RunError diskFull = 61;
constexpr RunError tooManyFiles = 67;
constexpr RunError deviceNotReady = 68;
constexpr RunError writeProtected = 70;
constexpr RunError diskNotReady = 71;
constexpr RunError diskFault = 72;
constexpr RunError notSupported = 73;
constexpr RunError badPath = 75;

constexpr RunError textAreaDamaged = 0x9000;  // kept with its text; no build keeps a text area that could be damaged
constexpr RunError stackTooSmall = 0x9007;    // kept with its text; NUBO.COM's stack size is fixed when it is linked
constexpr RunError dosTooOld = 0x9800;
constexpr RunError startFailed = 0x9801;    // kept with its text; no build's take-over at start can fail
constexpr RunError startNoMemory = 0x9802;  // for StartStatus::lowMemory; NUBO.COM's start code shows this text itself
constexpr RunError memoryChainDamaged = 0x9803;  // MS-DOS error 7 around a command
constexpr RunError heapDamaged = 0x9804;         // any other refused memory request around a command

// The lowest-level start-up failures, reported as "R6000" and "R6002".
constexpr RunError stackOverflow = 6000;    // kept with its text; NUBO.COM's start code reports a short memory instead
constexpr RunError noFloatingPoint = 6002;  // kept with its text; NUBO uses no floating point
}  // namespace runError

// Where a run-time error was raised: a fixed pair of 16-bit values for each
// failing step, shown after " at address ".
struct ErrorSite {
    std::uint16_t segment;
    std::uint16_t offset;
};

namespace site {
constexpr ErrorSite startUp{0x0001, 0x0010};
constexpr ErrorSite dataOpen{0x0002, 0x0110};
constexpr ErrorSite dataCreate{0x0002, 0x0120};
constexpr ErrorSite dataRead{0x0002, 0x0130};
constexpr ErrorSite dataClose{0x0002, 0x0140};
constexpr ErrorSite batchOpen{0x0003, 0x0210};
constexpr ErrorSite batchWrite{0x0003, 0x0220};
constexpr ErrorSite batchClose{0x0003, 0x0230};
constexpr ErrorSite lineWithoutEnd{0x0004, 0x0310};
constexpr ErrorSite commentWithoutEnd{0x0004, 0x0320};
constexpr ErrorSite commandTooLong{0x0004, 0x0330};
constexpr ErrorSite commandStart{0x0004, 0x0340};
}  // namespace site

// Which file a fault happened on, and in which step: the same system fault
// can stand for different errors (no handle left is 67 for the batch file but
// 75 for the data file).
enum class FileRole : std::uint8_t { dataFile, batchFile };
enum class FileStep : std::uint8_t { open, create, read, write, close };

RunError runErrorForFault(platform::Fault fault, FileRole role, FileStep step);

// The Shift-JIS text reported for a code.
Bytes runErrorText(RunError code);

// Reports the error and ends the run; never returns.
[[noreturn]] void raiseRunError(RunError code, ErrorSite where);

// Whether a run-time error has been raised in this run.
bool runErrorRaised();

struct RaisedError {
    RunError code;  // 0: none raised
    ErrorSite where;
};

// The error raised in this run, for a driver that plays the run in memory.
RaisedError lastRunError();

// Forgets every error of an earlier run (the tests run many in one process).
void resetRunErrors();

}  // namespace nubo
