// The services NUBO takes from the system it runs on. Everything above this
// header is the same on every system; each system has one source file that
// defines these functions (posix/platform.cpp, win32/, dos98/), and the tests
// link an in-memory fake in their place.
// A seam: declared here for the core, defined by each system below this folder.
//
// The core is freestanding: only header-only parts of the standard library
// may appear here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace nubo::platform {

// A byte string as the core hands it over: never terminated, never converted.
using Bytes = std::span<const std::uint8_t>;  // same as nubo::Bytes

// Why a file operation failed, in the system-neutral terms that the run-time
// error table is written in. Each system source maps its own error codes to
// these in one table.
enum class Fault : std::uint8_t {
    none,
    notFound,          // no file of that name
    accessDenied,      // read-only, a folder, not a plain file, refused
    sharingViolation,  // held or locked by another program
    writeProtected,    // the medium or file system is read-only
    tooManyOpenFiles,  // no file handle left
    directoryFull,     // no free directory entry for a new file
    diskFull,          // no space left for the data
    notReady,          // drive or medium not there
    unknownUnit,       // no such device
    unknownMedia,      // medium of an unknown kind
    writeFault,        // the device failed to write
    noResponse,        // a device that did not answer
    outOfPaper,        // printer out of paper
    deviceError,       // any other fault of the device (I/O error)
    unsupported,       // the system is too old for the call
    otherFailure,      // anything else
};

using FileHandle = int;

struct OpenResult {
    FileHandle handle;  // valid only when fault is none
    Fault fault;
};

struct TransferResult {
    std::size_t count;  // bytes moved before the fault, if any
    Fault fault;
};

// --- Start and end -------------------------------------------------------

// What start-up found. Anything but ok ends the run before the banner.
enum class StartStatus : std::uint8_t {
    ok,
    silentEnd,  // a system too old to say anything on
    tooOld,     // a system that needs the "2.10 or later" message
    lowMemory,  // too little memory for the program's data
};

// Takes over what the run needs (break checking off, signals ignored).
StartStatus startUp();

// Gives back what startUp took. Called once by the end step.
void giveBack();

// Ends the process. On the test fake this unwinds to the test.
[[noreturn]] void exitProcess(std::uint8_t code);

// --- Command line, date, keyboard ---------------------------------------

// The command tail as the system hands it over: at most 127 bytes, ended
// by CR (which is included when there is room for it).
Bytes commandTail();

struct Today {
    std::uint16_t year;
    std::uint8_t month;    // 1..12
    std::uint8_t day;      // 1..31
    std::uint8_t weekday;  // 0 Sunday .. 6 Saturday
};
Today readToday();

// The state byte of one key group: one bit per key, 1 while held now.
std::uint8_t senseKeyGroup(std::uint8_t group);
// The PC-98 keyboard's group and bit of the GRPH key; the other systems
// report their stand-in for GRPH there.
constexpr std::uint8_t grphKeyGroup = 0x0E;
constexpr std::uint8_t grphKeyMask = 0x08;

// --- Files -----------------------------------------------------------------

// Opens an existing file for reading, raw bytes, shared.
OpenResult openForReading(const char* name);
// Creates a new, empty file with normal attributes and closes it again.
Fault createEmpty(const char* name);
// Opens a file for writing without truncating it; a missing file is created.
OpenResult openForWriting(const char* name);
// The file's length in bytes.
std::uint32_t fileLength(FileHandle file);
TransferResult readFile(FileHandle file, std::uint8_t* into, std::size_t count);
TransferResult writeFile(FileHandle file, const std::uint8_t* from, std::size_t count);
// Truncates the file to length 0. It is called before anything has been written to
// the file, so the position stays at the start.
Fault truncateFile(FileHandle file);
Fault closeFile(FileHandle file);

// --- The command interpreter -------------------------------------------------

enum class CommandStatus : std::uint8_t {
    ran,                  // the interpreter ran and ended (its exit status is not asked)
    noMemory,             // it could not be started for lack of memory, or the memory not taken back after it
    notStarted,           // it could not be started for any other reason
    memoryChainDamaged,   // the system found its memory chain damaged when memory was lent or taken back
    memoryRequestFailed,  // the system refused one of those memory requests for any other reason
};

// Has the system's command interpreter carry out one command line and waits
// until it has ended. An empty text starts the interpreter with nothing to do.
// The system state that the run took over is handed back meanwhile.
CommandStatus runCommand(Bytes text);

// --- Console -----------------------------------------------------------------

bool standardInputIsConsole();
bool standardOutputIsConsole();

struct Cursor {
    std::uint8_t row;        // 1-based
    std::uint8_t column;     // 1-based
    std::uint8_t lineCount;  // lines of the text screen, the key line included
};

// Where the console's cursor stands now, and how many lines the screen has.
Cursor readCursor();

// One character (one byte, or a double-byte pair) shown at the cursor.
void showCharacter(Bytes character);
// A line break on the screen; scroll says that the rows of the text area move
// up and the cursor stays on the last row.
void showLineBreak(bool scroll);
// Puts the console's cursor at this place.
void placeCursor(std::uint8_t row, std::uint8_t column);

// Bytes to standard output as they are (the redirected line output).
void writeStandardOutput(Bytes bytes);
// Bytes through the system's direct console output (the error report);
// it follows redirection of standard output.
void writeDirect(Bytes bytes);

// The display steps around the run and around a command.
void prepareDisplay();
void lendDisplay();
void retakeDisplay();
void restoreDisplay();
// Asks the console to switch back to this many lines (after a command
// switched it).
void setLineCount(std::uint8_t lineCount);

// A short pause, then every key typed so far thrown away, then one key read
// without showing it.
void waitForKey();

}  // namespace nubo::platform
