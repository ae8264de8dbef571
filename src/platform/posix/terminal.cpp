// The terminal side of the POSIX system layer.
//
// A PC-98 text screen keeps its last row for the function-key line, and the
// line output never writes there. A terminal has no such line: every row of
// its window is text, so the line count handed to the core is the window's
// rows plus the one row that is not there, and the core's last text row is
// the terminal's bottom row, where a line break scrolls the window as the
// core expects.
#include "platform/posix/terminal.h"

#include <errno.h>
#include <iconv.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include "base/bytes.h"
#include "platform/posix/locale.h"
#include "platform/posix/signals.h"
#include "platform/posix/stat.h"

namespace nubo::platform::terminal {
namespace {

constexpr int answerTimeoutMs = 200;
// An answer that comes later (a slow link) is still read, unseen, until this
// long after its query, so that it is neither echoed nor left to the shell.
constexpr int lateAnswerMs = 1000;
// The PC-98 counted down 200 x 1000 empty rounds: about a quarter second.
constexpr int keyPauseMs = 250;

// --- Output --------------------------------------------------------------

// Gathered and written in few system calls; flushed before anything else can
// write to the terminal (a command, the key wait, the exit).
char output[4096];
std::size_t outputUsed;

bool escapesAllowed;  // a terminal that is not a dumb one
// Whether text is shown in UTF-8 is decided at the first byte that needs it:
// most runs show ASCII alone and never pay for the locale and the converter.
enum class Conversion { undecided, toUtf8, none } conversion = Conversion::none;
iconv_t toUtf8 = reinterpret_cast<iconv_t>(-1);

std::uint8_t lineCount = 25;
bool positionKnown;  // the last cursor query was answered
// Narrower than the 80 columns the core counts: the terminal wraps lines
// where the core does not, so no position the core computes is to be trusted.
bool narrowWindow;

void put(const char* bytes, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        if (outputUsed == sizeof output) flush();
        output[outputUsed++] = bytes[i];
    }
}

void putByte(std::uint8_t byte) { put(reinterpret_cast<const char*>(&byte), 1); }

// A number in at least two decimal digits, as a cursor position is sent.
void putNumber(unsigned value) {
    if (value >= 100) putByte(static_cast<std::uint8_t>('0' + value / 100));
    putByte(static_cast<std::uint8_t>('0' + value / 10 % 10));
    putByte(static_cast<std::uint8_t>('0' + value % 10));
}

// One Shift-JIS character (one or two bytes) in UTF-8. A byte that code page
// 932 does not know is shown as "?", one for each column it takes.
void putConverted(const std::uint8_t* character, std::size_t count) {
    char in[2] = {static_cast<char>(character[0]), count > 1 ? static_cast<char>(character[1]) : '\0'};
    char converted[16];
    char* from = in;
    std::size_t fromLeft = count;
    char* to = converted;
    std::size_t toLeft = sizeof converted;
    if (::iconv(toUtf8, &from, &fromLeft, &to, &toLeft) == static_cast<std::size_t>(-1) || fromLeft != 0) {
        ::iconv(toUtf8, nullptr, nullptr, nullptr, nullptr);
        for (std::size_t i = 0; i < count; ++i) put("?", 1);
        return;
    }
    put(converted, sizeof converted - toLeft);
}

bool convertsToUtf8() {
    if (conversion == Conversion::undecided) {
        if (localeIsUtf8()) toUtf8 = ::iconv_open("UTF-8", "CP932");
        conversion = toUtf8 != reinterpret_cast<iconv_t>(-1) ? Conversion::toUtf8 : Conversion::none;
    }
    return conversion == Conversion::toUtf8;
}

// Compared here: strcmp would cost its binding at every start.
bool sameText(const char* a, const char* b) {
    while (*a != 0 && *a == *b) ++a, ++b;
    return *a == *b;
}

// Whether standard input and output are terminals, asked once each.
enum class Answer : std::uint8_t { unasked, no, yes };
Answer inputTerminal, outputTerminal;

bool askOnce(Answer& known, int fd) {
    if (known == Answer::unasked) known = isTerminal(fd) ? Answer::yes : Answer::no;
    return known == Answer::yes;
}

// --- Raw mode --------------------------------------------------------------

// The terminal's calls on standard input as the kernel's own ioctls, whose
// termios is the head of the C library's here: each library function costs
// its binding at every start.
#if defined(__linux__) && defined(__x86_64__)
bool getSettings(termios& settings) { return ::ioctl(STDIN_FILENO, TCGETS, &settings) == 0; }
bool setSettings(const termios& settings) { return ::ioctl(STDIN_FILENO, TCSETS, &settings) == 0; }
void dropTypedKeys() { ::ioctl(STDIN_FILENO, TCFLSH, TCIFLUSH); }
pid_t foregroundGroup() {
    pid_t group = -1;
    return ::ioctl(STDIN_FILENO, TIOCGPGRP, &group) == 0 ? group : -1;
}
#else
bool getSettings(termios& settings) { return ::tcgetattr(STDIN_FILENO, &settings) == 0; }
bool setSettings(const termios& settings) { return ::tcsetattr(STDIN_FILENO, TCSANOW, &settings) == 0; }
void dropTypedKeys() { ::tcflush(STDIN_FILENO, TCIFLUSH); }
pid_t foregroundGroup() { return ::tcgetpgrp(STDIN_FILENO); }
#endif

// The settings to put back; also from a signal that ends NUBO meanwhile.
struct termios foundSettings;
volatile sig_atomic_t rawActive;

void leaveRaw() {
    if (!rawActive) return;
    while (!setSettings(foundSettings) && errno == EINTR) {
    }
    rawActive = 0;
}

// No line editing, no echo, no signal keys: every key is a byte to read.
// minimum: the bytes a read waits for (0: it returns at once).
bool enterRaw(cc_t minimum) {
    if (!getSettings(foundSettings)) return false;
    struct termios raw = foundSettings;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
    raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL);
    raw.c_cc[VMIN] = minimum;
    raw.c_cc[VTIME] = 0;
    signals::catchFaults();
    rawActive = 1;
    if (!setSettings(raw)) {
        leaveRaw();
        return false;
    }
    return true;
}

class RawMode {
public:
    RawMode(const RawMode&) = delete;
    RawMode& operator=(const RawMode&) = delete;
    RawMode() = default;
    ~RawMode() { leaveRaw(); }
    bool enter(cc_t minimum) { return enterRaw(minimum); }
};

// Standard input is a terminal that NUBO may read: a program in the
// background would be stopped by reading.
bool inputInForeground() { return inputIsTerminal() && foregroundGroup() == ::getpgrp(); }

// Standard input and output are the same terminal, and NUBO may read it.
bool mayAskTerminal() {
    if (!escapesAllowed || !inputInForeground()) return false;
    struct stat in, out;
    if (statOf(STDIN_FILENO, in) != 0 || statOf(STDOUT_FILENO, out) != 0) return false;
    return in.st_rdev == out.st_rdev;
}

// The answer ESC [ row ; column R, byte by byte; anything else before it is
// a key typed meanwhile and is passed over.
class CursorAnswer {
public:
    // True once the answer is complete.
    bool take(std::uint8_t byte) {
        bool digit = byte >= '0' && byte <= '9';
        switch (state) {
            case State::waiting: break;
            case State::escape:
                if (byte == '[') {
                    state = State::row;
                    row = column = 0;
                    digits = 0;
                    return false;
                }
                break;
            case State::row:
                if (digit) return addDigit(row, byte);
                if (byte == ';' && digits > 0) {
                    state = State::column;
                    digits = 0;
                    return false;
                }
                break;
            case State::column:
                if (digit) return addDigit(column, byte);
                if (byte == 'R' && digits > 0) {
                    state = State::done;
                    return true;
                }
                break;
            case State::done: return true;
        }
        state = byte == 0x1B ? State::escape : State::waiting;
        return false;
    }

    unsigned row = 0;
    unsigned column = 0;

private:
    bool addDigit(unsigned& value, std::uint8_t byte) {
        if (value < 10000) value = value * 10 + (byte - '0');
        ++digits;
        return false;
    }

    enum class State { waiting, escape, row, column, done } state = State::waiting;
    int digits = 0;
};

void writeAll(const char* bytes, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
        // Ending by a signal, NUBO does not wait for a terminal that takes nothing.
        if (signals::endingFound() != 0) {
            pollfd out = {STDOUT_FILENO, POLLOUT, 0};
            if (::poll(&out, 1, 1000) <= 0) return;
        }
        ssize_t n = ::write(STDOUT_FILENO, bytes + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) {
            pollfd out = {STDOUT_FILENO, POLLOUT, 0};
            if (::poll(&out, 1, 1000) > 0) continue;
        }
        if (n <= 0) return;  // a failing output goes unnoticed
        done += static_cast<std::size_t>(n);
    }
}

// The query that is answered now, and when it was sent.
CursorAnswer answer;
long askedAt;  // on the monotonic clock, in milliseconds
// A query went unanswered in time: none is sent again this run, and the
// terminal stays unechoed until its answer is read or given up on.
bool stopAsking;
bool answerOwed;

// Reads the answer until it is complete or limitMs have passed since the
// query; an ending signal cuts it short unless the answer is owed.
bool readAnswer(int limitMs, bool owed) {
    for (;;) {
        int left = limitMs - static_cast<int>(signals::millisecondsNow() - askedAt);
        if (left <= 0) return false;
        if (owed) {
            // Ending or not, the answer must not reach the shell.
            pollfd in = {STDIN_FILENO, POLLIN, 0};
            int ready = ::poll(&in, 1, left);
            if (ready < 0 && errno == EINTR) continue;
            if (ready <= 0) return false;
        } else if (!signals::waitFor(STDIN_FILENO, left)) {
            return false;
        }
        // One byte at a time, so that keys typed after the answer stay.
        std::uint8_t byte;
        ssize_t n = ::read(STDIN_FILENO, &byte, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        if (answer.take(byte)) return true;
    }
}

}  // namespace

void putBack() {
    if (rawActive) setSettings(foundSettings);
}

void settle() {
    if (!answerOwed) return;
    answerOwed = false;
    readAnswer(lateAnswerMs, true);
    leaveRaw();
}

bool isTerminal(int fd) {
    struct termios settings;
    return ::ioctl(fd, TCGETS, &settings) == 0;
}

bool inputIsTerminal() { return askOnce(inputTerminal, STDIN_FILENO); }
bool outputIsTerminal() { return askOnce(outputTerminal, STDOUT_FILENO); }

void setUp() {
    if (!outputIsTerminal()) return;
    const char* term = ::getenv("TERM");
    escapesAllowed = term == nullptr || !sameText(term, "dumb");
    conversion = Conversion::undecided;
    // The window's size found at start stays for the whole run.
    winsize size = {};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return;
    if (size.ws_row > 0) lineCount = static_cast<std::uint8_t>((size.ws_row < 254 ? size.ws_row : 254) + 1);
    narrowWindow = size.ws_col > 0 && size.ws_col < 80;
}

void emitRaw(Bytes bytes) { put(reinterpret_cast<const char*>(bytes.data()), bytes.size()); }

void emitText(Bytes bytes) {
    std::size_t i = 0;
    while (i < bytes.size() && bytes[i] < 0x80) ++i;
    if (i == bytes.size() || !convertsToUtf8()) {
        emitRaw(bytes);
        return;
    }
    emitRaw(bytes.first(i));
    while (i < bytes.size()) {
        std::uint8_t byte = bytes[i];
        std::size_t count = isLeadByte(byte) && i + 1 < bytes.size() ? 2 : 1;
        if (byte < 0x80)
            putByte(byte);
        else
            putConverted(&bytes[i], count);
        i += count;
    }
}

void flush() {
    writeAll(output, outputUsed);
    outputUsed = 0;
}

Cursor readCursor() {
    flush();
    positionKnown = false;
    Cursor at{1, 1, lineCount};
    if (stopAsking || signals::ending() != 0 || !mayAskTerminal()) return at;
    if (!enterRaw(0)) return at;
    writeAll("\x1b[6n", 4);
    askedAt = signals::millisecondsNow();
    answer = CursorAnswer{};
    if (!readAnswer(answerTimeoutMs, false)) {
        stopAsking = true;
        answerOwed = true;
        return at;
    }
    leaveRaw();

    // A position outside the window found at start is no position to trust.
    if (answer.row < 1 || answer.row > lineCount - 1u || answer.column < 1) return at;
    positionKnown = true;
    at.row = static_cast<std::uint8_t>(answer.row);
    at.column = static_cast<std::uint8_t>(answer.column < 255 ? answer.column : 255);
    return at;
}

void placeCursor(std::uint8_t row, std::uint8_t column) {
    if (!positionKnown || !escapesAllowed || narrowWindow) return;
    put("\x1b[", 2);
    putNumber(row);
    put(";", 1);
    putNumber(column);
    put("H", 1);
}

void forgetPosition() { positionKnown = false; }

void showCursor() {
    if (escapesAllowed) put("\x1b[?25h", 6);
    flush();
}

void waitForKey() {
    settle();
    if (!inputInForeground() || signals::ending() != 0) {
        flush();
        return;
    }
    // Unechoed before the message shows, so that no key typed once it is
    // there is shown, not even those thrown away after the pause.
    RawMode raw;
    bool unechoed = raw.enter(1);
    flush();
    if (!unechoed) return;
    signals::waitFor(-1, keyPauseMs);
    if (signals::ending() != 0) return;
    dropTypedKeys();
    std::uint8_t key[64];
    ssize_t n = -1;
    while (n < 0 && signals::waitFor(STDIN_FILENO, -1)) {
        n = ::read(STDIN_FILENO, key, sizeof key);
        if (n < 0 && errno != EINTR && errno != EAGAIN) break;
    }
    // A key that sends a sequence (an arrow, a function key) is one key: its
    // other bytes must not reach the program that reads next.
    if (n > 0 && key[0] == 0x1B) {
        pollfd in = {STDIN_FILENO, POLLIN, 0};
        while (::poll(&in, 1, 30) > 0 && ::read(STDIN_FILENO, key, sizeof key) > 0) {
        }
    }
}

}  // namespace nubo::platform::terminal
