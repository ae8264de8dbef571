// MS-DOS on the NEC PC-9800 series (NUBO.COM, tiny model, 386 or later).
//
// Files through the DOS handle calls; the date through INT 21h/2Ah; GRPH
// through the keyboard BIOS (INT 18h AH=04h); the command interpreter named
// by COMSPEC, started with INT 21h/4Bh; the screen written straight into the
// text VRAM, the cursor through the CRT BIOS, the graphics screen through
// the graphics BIOS (LIO, INT A0h-A7h, its vectors pointed at the ROM for
// the run), the function-key line through the console driver's escape
// sequences. Disk faults come back from our INT 24h handler as failed calls,
// never as the system's abort/retry question.
#include <cstddef>
#include <cstdint>

#include "app/run_sequence.h"
#include "platform/dos98_real_mode.h"
#include "platform/platform.h"

namespace nubo::platform {
namespace {

using namespace dos98;

// --- Interrupt vectors -----------------------------------------------------

using Handler = void (*)();

std::uint32_t readVector(std::uint8_t number) {
    std::uint16_t offset = peek<std::uint16_t>(0, static_cast<std::uint16_t>(number * 4));
    std::uint16_t segment = peek<std::uint16_t>(0, static_cast<std::uint16_t>(number * 4 + 2));
    return static_cast<std::uint32_t>(segment) << 16 | offset;
}

std::uint32_t ours(Handler handler) {
    return static_cast<std::uint32_t>(ourSegment()) << 16 | offsetOf(reinterpret_cast<const void*>(handler));
}

// --- Faults ----------------------------------------------------------------------

void forgetCritical() { dos98CriticalSeen = 0; }

// A fault that our INT 24h handler recorded, in the order of the run-time
// error table: sharing first, then the critical-error code.
Fault criticalFault() {
    std::uint16_t extended = dos98CriticalExtended;
    if (extended == 0x20 || extended == 0x21) return Fault::sharingViolation;
    std::uint8_t code = static_cast<std::uint8_t>(dos98CriticalCode);
    bool notDiskData = (dos98CriticalAx & 0x8000) != 0;
    switch (code) {
        case 0x00:
            dos(0x0D00);  // disks reset after write protection
            return Fault::writeProtected;
        case 0x01: return Fault::unknownUnit;
        case 0x09: return Fault::outOfPaper;
        case 0x0A: return Fault::writeFault;
        default: break;
    }
    if (notDiskData && (dos98CriticalAttribute & 0x0080) == 0)
        return code == 0x02 ? Fault::noResponse : Fault::deviceError;
    if (code == 0x02) return Fault::notReady;
    if (code == 0x07) return Fault::unknownMedia;
    return Fault::deviceError;
}

// The fault of a failed handle call with this MS-DOS error code.
Fault faultFor(std::uint16_t error) {
    if (dos98CriticalSeen != 0) return criticalFault();
    switch (error) {
        case 0x02:
        case 0x03: return Fault::notFound;
        case 0x04: return Fault::tooManyOpenFiles;
        case 0x05: return Fault::accessDenied;
        case 0x13: return Fault::writeProtected;
        case 0x15: return Fault::notReady;
        case 0x20:
        case 0x21: return Fault::sharingViolation;
        case 0x27: return Fault::diskFull;
        default: return Fault::otherFailure;
    }
}

// --- Files ------------------------------------------------------------------------

// Creates a file known to be missing: access denied means no free entry.
OpenResult createFile(const char* name) {
    forgetCritical();
    Registers r = dos(0x3C00, 0, 0, offsetOf(name));
    if (!r.carry) return {r.ax, Fault::none};
    Fault fault = faultFor(r.ax);
    return {-1, fault == Fault::accessDenied ? Fault::directoryFull : fault};
}

// Reads (AH=3Fh) or writes (AH=40h) count bytes at DS:at, in parts of at
// most 32 KiB. A short part ends it: the end of the file, or a full disk.
TransferResult transfer(std::uint16_t call, FileHandle file, std::uint16_t at, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
        std::uint16_t part = static_cast<std::uint16_t>(count - done > 0x8000 ? 0x8000 : count - done);
        forgetCritical();
        Registers r = dos(call, static_cast<std::uint16_t>(file), part, static_cast<std::uint16_t>(at + done));
        if (r.carry) return {done, faultFor(r.ax)};
        done += r.ax;
        if (r.ax < part) break;
    }
    return {done, Fault::none};
}

// --- Text screen -------------------------------------------------------------------

constexpr std::uint16_t textCodes = 0xA000;
constexpr std::uint16_t textAttributes = 0xA200;
constexpr std::uint16_t white = 0x00E1;  // white, shown
constexpr std::uint16_t blank = 0x0020;

// The cursor as this layer last put it (1-based), and the screen's lines.
std::uint8_t cursorRow = 1, cursorColumn = 1, screenLines = 25;
// The console driver's own cursor lags behind our text VRAM output.
bool consoleCursorBehind;

std::uint16_t cellOffset(std::uint8_t row, std::uint8_t column) {
    return static_cast<std::uint16_t>(((row - 1) * 80 + (column - 1)) * 2);
}

void showCursor() {
    std::uint8_t column = cursorColumn > 80 ? 80 : cursorColumn;
    bios18(0x1300, cellOffset(cursorRow, column));  // cursor position
}

void putCell(std::uint8_t row, std::uint8_t column, std::uint16_t code) {
    poke<std::uint16_t>(textCodes, cellOffset(row, column), code);
    poke<std::uint16_t>(textAttributes, cellOffset(row, column), white);
}

// The text VRAM cell of a Shift-JIS pair: the JIS row (less 20h) in the low
// byte, the JIS cell in the high byte; the right half has bit 7 set.
std::uint16_t jisCell(std::uint8_t lead, std::uint8_t trail) {
    unsigned first = lead <= 0x9F ? lead - 0x71u : lead - 0xB1u;
    first = first * 2 + 1;
    if (trail > 0x7F) --trail;
    unsigned second;
    if (trail >= 0x9E) {
        second = trail - 0x7Du;
        ++first;
    } else {
        second = trail - 0x1Fu;
    }
    return static_cast<std::uint16_t>((second & 0xFF) << 8 | ((first - 0x20) & 0xFF));
}

// Rows 2 to L-1 move up one row; row L-1 becomes blank. Row L is not touched.
void scrollTextArea() {
    std::uint16_t last = static_cast<std::uint16_t>(screenLines - 1);
    std::uint16_t words = static_cast<std::uint16_t>((last - 1) * 80);
    for (std::uint16_t plane : {textCodes, textAttributes}) {
        std::uint16_t from = 160, to = 0, count = words;
        asm volatile(
            "pushw %%ds\n\tpushw %%es\n\tmovw %3, %%ds\n\tmovw %3, %%es\n\tcld\n\trep movsw\n\tpopw %%es\n\tpopw %%ds"
            : "+S"(from), "+D"(to), "+c"(count)
            : "r"(plane)
            : "memory");
    }
    for (std::uint8_t column = 1; column <= 80; ++column) putCell(static_cast<std::uint8_t>(last), column, blank);
}

// --- Console output --------------------------------------------------------------

// Straight to the console driver (INT 29h), whatever standard output is.
void toConsole(const char* text) {
    for (; *text != 0; ++text) consoleByte(static_cast<std::uint8_t>(*text));
}

void directByte(std::uint8_t byte) {
    if (byte == 0xFF)
        dos(0x0200, 0, 0, byte);  // 06h would read a key for FFh
    else
        dos(0x0600, 0, 0, byte);
}

void twoDigits(char* into, std::uint8_t value) {
    into[0] = static_cast<char>('0' + value / 10 % 10);
    into[1] = static_cast<char>('0' + value % 10);
}

// The console driver's cursor to (row, column): ESC [ rr ; cc H.
void placeConsoleCursor(std::uint8_t row, std::uint8_t column) {
    char text[] = "\x1b[00;00H";
    twoDigits(text + 2, row);
    twoDigits(text + 5, column);
    for (const char* c = text; *c != 0; ++c) directByte(static_cast<std::uint8_t>(*c));
}

bool isConsole(std::uint16_t handle) {
    Registers r = dos(0x4400, handle);
    return !r.carry && (r.dx & 0x80) != 0 && (r.dx & 0x03) != 0;
}

// --- Graphics screen (LIO) --------------------------------------------------------

// The vectors A0h-AFh as found, and whether the ROM has the graphics BIOS.
std::uint32_t foundLio[16];
bool lioPresent;

void giveLioBack() {
    for (std::uint8_t i = 0; i < 16; ++i) setVector(static_cast<std::uint8_t>(0xA0 + i), foundLio[i]);
}

bool sixteenColours() { return (peek<std::uint8_t>(0, 0x054C) & 0x05) == 0x05; }

void setOwnPalette() {
    // Every entry n at colour n (8 digital, or 16 analog colours), then entry 0 black.
    lio<0xA3>({0, 0, 0, 7, static_cast<std::uint8_t>(sixteenColours() ? 1 : 0)});  // GCOLOR1
    lio<0xA4>({0, 0, 0});                                                          // GCOLOR2
}

// --- Start-up state -----------------------------------------------------------

bool breakFound;  // Ctrl-Break checking as found at start
std::uint32_t foundCtrlC, foundCritical;
bool handlersTaken;

std::uint8_t tail[128];
std::size_t tailSize;

void takeHandlers() {
    if (lioPresent) takeLio();
    setVector(0x23, ours(dos98CtrlC));
    setVector(0x24, ours(dos98Critical));
    setVector(0x06, ours(dos98Stop));
    dos(0x3301, 0, 0, 0);  // Ctrl-Break checking off
}

void giveHandlersBack() {
    if (lioPresent) giveLioBack();
    setVector(0x23, foundCtrlC);
    setVector(0x24, foundCritical);
    setVector(0x06, dos98FoundStop);
    dos(0x3301, 0, 0, breakFound ? 1 : 0);
}

// --- Keyboard -------------------------------------------------------------------------

void pause() {
    for (std::uint16_t outer = 200; outer > 0; --outer) {
        std::uint16_t inner = 1000;
        asm volatile("1:\n\tdecw %0\n\tjnz 1b" : "+r"(inner));
    }
}

// --- The environment ----------------------------------------------------------------

char interpreter[128];

void findInterpreter() {
    std::uint16_t environment = peek<std::uint16_t>(ourSegment(), 0x2C);
    constexpr char name[] = "COMSPEC=";
    std::uint16_t at = 0;
    while (environment != 0 && peek<std::uint8_t>(environment, at) != 0) {
        std::uint16_t n = 0;
        while (n < 8 && peek<std::uint8_t>(environment, static_cast<std::uint16_t>(at + n)) ==
                            static_cast<std::uint8_t>(name[n]))
            ++n;
        if (n == 8) {
            std::size_t size = 0;
            at = static_cast<std::uint16_t>(at + 8);
            while (size < sizeof interpreter - 1) {
                std::uint8_t c = peek<std::uint8_t>(environment, static_cast<std::uint16_t>(at + size));
                if (c == 0) break;
                interpreter[size++] = static_cast<char>(c);
            }
            interpreter[size] = 0;
            return;
        }
        while (peek<std::uint8_t>(environment, at) != 0) ++at;
        ++at;
    }
    constexpr char fallback[] = "\\COMMAND.COM";
    for (std::size_t i = 0; i < sizeof fallback; ++i) interpreter[i] = fallback[i];
}

std::uint8_t commandTailRecord[130];
std::uint8_t fcb1[37], fcb2[37];

std::uint16_t neededParagraphs() { return offsetOf(__paras); }

// Resizes our memory block (ES = our segment, which the compiler keeps).
Registers resizeMemory(std::uint16_t paragraphs) { return dos(0x4A00, paragraphs); }

bool takeMemoryBack() {
    Registers r = resizeMemory(0xFFFF);  // fails, telling the largest size
    if (!r.carry) return true;
    if (r.ax != 8 || r.bx < neededParagraphs()) return false;
    return !resizeMemory(r.bx).carry;
}

}  // namespace

// --- Start and end -------------------------------------------------------------

StartStatus startUp() {
    Registers version = dos(0x3000);
    std::uint8_t major = static_cast<std::uint8_t>(version.ax);
    std::uint8_t minor = static_cast<std::uint8_t>(version.ax >> 8);
    dos98Major = major;
    if (major < 2) return StartStatus::silentEnd;
    if (major == 2 && minor < 10) return StartStatus::tooOld;

    std::uint16_t psp = ourSegment();
    tailSize = peek<std::uint8_t>(psp, 0x80);
    if (tailSize > 126) tailSize = 126;
    for (std::size_t i = 0; i <= tailSize; ++i) tail[i] = peek<std::uint8_t>(psp, static_cast<std::uint16_t>(0x81 + i));
    ++tailSize;  // the CR behind the text

    breakFound = (dos(0x3300).dx & 0xFF) != 0;
    foundCtrlC = readVector(0x23);
    foundCritical = readVector(0x24);
    dos98FoundStop = readVector(0x06);
    lioPresent = lioTableFound();
    for (std::uint8_t i = 0; i < 16; ++i) foundLio[i] = readVector(static_cast<std::uint8_t>(0xA0 + i));
    takeHandlers();
    handlersTaken = true;
    return StartStatus::ok;
}

void giveBack() {
    if (!handlersTaken) return;
    giveHandlersBack();
    handlersTaken = false;
}

void exitProcess(std::uint8_t code) {
    // The STOP key's and the graphics BIOS's vectors are not ones that
    // MS-DOS puts back at the exit.
    if (handlersTaken) {
        setVector(0x06, dos98FoundStop);
        if (lioPresent) giveLioBack();
    }
    if (dos98Major < 2) asm volatile("int $0x20");
    dos(static_cast<std::uint16_t>(0x4C00 | code));
    __builtin_unreachable();
}

// --- Command line, date, keyboard ---------------------------------------------

Bytes commandTail() { return Bytes(tail, tailSize); }

Today readToday() {
    Registers r = dos(0x2A00);
    return Today{r.cx, static_cast<std::uint8_t>(r.dx >> 8), static_cast<std::uint8_t>(r.dx),
                 static_cast<std::uint8_t>(r.ax)};
}

std::uint8_t senseKeyGroup(std::uint8_t group) { return static_cast<std::uint8_t>(bios18(0x0400 | group) >> 8); }

// --- Files ---------------------------------------------------------------------------

OpenResult openForReading(const char* name) {
    // Read access, others not denied: needs the sharing modes of MS-DOS 3.0.
    if (dos98Major < 3) return {-1, Fault::unsupported};
    forgetCritical();
    Registers r = dos(0x3D40, 0, 0, offsetOf(name));
    if (r.carry) return {-1, faultFor(r.ax)};
    return {r.ax, Fault::none};
}

Fault createEmpty(const char* name) {
    OpenResult created = createFile(name);
    return created.fault != Fault::none ? created.fault : closeFile(created.handle);
}

OpenResult openForWriting(const char* name) {
    // A read-only file or a directory of that name may not be written. MS-DOS
    // refuses the open itself; some emulators' drives do not, so ask first.
    forgetCritical();
    Registers attributes = dos(0x4300, 0, 0, offsetOf(name));
    if (!attributes.carry && (attributes.cx & 0x11) != 0) return {-1, Fault::accessDenied};
    if (attributes.carry && dos98CriticalSeen != 0) return {-1, criticalFault()};
    forgetCritical();
    Registers r = dos(0x3D01, 0, 0, offsetOf(name));
    if (r.carry && r.ax == 0x02 && dos98CriticalSeen == 0) return createFile(name);
    if (r.carry) return {-1, faultFor(r.ax)};
    return {r.ax, Fault::none};
}

std::uint32_t fileLength(FileHandle file) {
    forgetCritical();
    Registers end = dos(0x4202, static_cast<std::uint16_t>(file), 0, 0);
    dos(0x4200, static_cast<std::uint16_t>(file), 0, 0);
    if (end.carry) return 0;
    return static_cast<std::uint32_t>(end.dx) << 16 | end.ax;
}

TransferResult readFile(FileHandle file, std::uint8_t* into, std::size_t count) {
    return transfer(0x3F00, file, offsetOf(into), count);
}

TransferResult writeFile(FileHandle file, const std::uint8_t* from, std::size_t count) {
    return transfer(0x4000, file, offsetOf(from), count);
}

Fault cutFile(FileHandle file) {
    // A write of 0 bytes sets the file's length to the position, still 0.
    forgetCritical();
    Registers r = dos(0x4000, static_cast<std::uint16_t>(file), 0, 0);
    return r.carry ? faultFor(r.ax) : Fault::none;
}

Fault closeFile(FileHandle file) {
    forgetCritical();
    Registers r = dos(0x3E00, static_cast<std::uint16_t>(file));
    return r.carry ? faultFor(r.ax) : Fault::none;
}

// --- The command interpreter -------------------------------------------------------

CommandStatus runCommand(Bytes text) {
    // The command tail: its count, "/C " and the text (nothing for an empty
    // text), then CR.
    std::size_t n = 0;
    if (!text.empty()) {
        for (char c : {'/', 'C', ' '}) commandTailRecord[1 + n++] = static_cast<std::uint8_t>(c);
        for (std::size_t i = 0; i < text.size() && n < 127; ++i) commandTailRecord[1 + n++] = text[i];
    }
    commandTailRecord[0] = static_cast<std::uint8_t>(n);
    commandTailRecord[1 + n] = '\r';

    findInterpreter();

    // Both default FCBs from the words of the command text.
    for (std::size_t i = 0; i < sizeof fcb1; ++i) fcb1[i] = fcb2[i] = 0;
    std::uint16_t words = offsetOf(commandTailRecord + (n == 0 ? 1 : 4));
    Registers parsed = dos(Registers{0x2901, 0, 0, 0, words, offsetOf(fcb1), false});
    dos(Registers{0x2901, 0, 0, 0, parsed.si, offsetOf(fcb2), false});

    std::uint16_t segment = ourSegment();
    ExecBlock block{0, offsetOf(commandTailRecord), segment, offsetOf(fcb1), segment, offsetOf(fcb2), segment};

    giveHandlersBack();
    CommandStatus status = CommandStatus::ran;
    if (resizeMemory(neededParagraphs()).carry) {
        status = CommandStatus::noMemory;
    } else {
        int error = dos98Exec(interpreter, &block);
        if (error == 8)
            status = CommandStatus::noMemory;
        else if (error != 0)
            status = CommandStatus::notStarted;
    }
    if (!takeMemoryBack() && status == CommandStatus::ran) status = CommandStatus::noMemory;
    takeHandlers();
    return status;
}

// --- Console ---------------------------------------------------------------------------

bool standardInputIsConsole() { return isConsole(0); }
bool standardOutputIsConsole() { return isConsole(1); }

Cursor readCursor() {
    // The console driver keeps its cursor in the MS-DOS work area (0-based).
    screenLines = (bios18(0x0B00) & 0x01) != 0 ? 20 : 25;  // CRT mode: bit 0 is the 20-line mode
    cursorRow = static_cast<std::uint8_t>(peek<std::uint8_t>(0x60, 0x110) + 1);
    cursorColumn = static_cast<std::uint8_t>(peek<std::uint8_t>(0x60, 0x11C) + 1);
    if (cursorRow > screenLines) cursorRow = screenLines;
    if (cursorColumn > 80) cursorColumn = 80;
    consoleCursorBehind = false;
    return Cursor{cursorRow, cursorColumn, screenLines};
}

void showCharacter(Bytes character) {
    if (character.size() == 2) {
        std::uint16_t cell = jisCell(character[0], character[1]);
        putCell(cursorRow, cursorColumn, cell);
        if (cursorColumn < 80) putCell(cursorRow, static_cast<std::uint8_t>(cursorColumn + 1), cell | 0x0080);
        cursorColumn = static_cast<std::uint8_t>(cursorColumn + 2);
    } else if (character.size() == 1) {
        putCell(cursorRow, cursorColumn, character[0]);
        ++cursorColumn;
    }
    consoleCursorBehind = true;
    showCursor();
}

void showLineBreak(bool scroll) {
    if (scroll)
        scrollTextArea();
    else
        ++cursorRow;
    cursorColumn = 1;
    consoleCursorBehind = true;
    showCursor();
}

void placeCursor(std::uint8_t row, std::uint8_t column) {
    placeConsoleCursor(row, column);
    cursorRow = row;
    cursorColumn = column;
    consoleCursorBehind = false;
}

void writeStandardOutput(Bytes bytes) {
    if (!bytes.empty()) dos(0x4000, 1, static_cast<std::uint16_t>(bytes.size()), offsetOf(bytes.data()));
}

void writeDirect(Bytes bytes) {
    // The console driver writes at its own cursor: bring it to ours first.
    if (consoleCursorBehind && isConsole(1)) {
        placeConsoleCursor(cursorRow, cursorColumn > 80 ? 80 : cursorColumn);
        consoleCursorBehind = false;
    }
    for (std::uint8_t byte : bytes) directByte(byte);
}

void prepareDisplay() {
    toConsole("\x1b[>1h");  // function-key line hidden
    if (!lioPresent) return;
    lio<0xA0>({});                                             // GINIT
    lio<0xA1>({3, 0, 0, 0xFF});                                // GSCREEN: 640 x 400 in colour, shown
    setOwnPalette();                                           // GCOLOR1, GCOLOR2
    lio<0xA5>({});                                             // GCLS
    lio<0xA7>({0, 0, 0, 0, 0x7F, 0x02, 0x8F, 0x01, 0, 2, 0});  // GLINE (0,0)-(639,399), colour 0, filled box
}

void lendDisplay() {
    toConsole("\x1b[>1l");  // function-key line shown
    bios18(0x4100);         // graphics display off
}

void retakeDisplay() {
    toConsole("\x1b[>1h");
    if (lioPresent) setOwnPalette();
    bios18(0x4000);  // graphics display on
}

void restoreDisplay() {
    if (lioPresent) lio<0xA5>({});  // GCLS
    bios18(0x4100);                 // graphics display off
    bios18(0x1100);                 // cursor display on
    toConsole("\x1b[>1l");
}

void setLineCount(std::uint8_t lineCount) {
    toConsole(lineCount == 20 ? "\x1b[>3h" : "\x1b[>3l");
    screenLines = lineCount;
}

void waitForKey() {
    pause();
    dos(0x0C07);  // the keys typed so far thrown away, then one read without echo
}

}  // namespace nubo::platform

// Called by dos98_start.S once the processor, memory and data are set up.
extern "C" [[noreturn]] void dos98Main() { nubo::run(); }
