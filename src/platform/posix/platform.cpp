// Linux and other POSIX systems.
//
// Stand-ins for the DOS services: files are plain files of the current
// directory; today is the local date; GRPH is Alt (keys.cpp); the
// command interpreter is COMSPEC (exact name) or /bin/sh, started with
// posix_spawn; Ctrl-C and Ctrl-\ are passed over by NUBO itself for the run,
// and a signal that would end it ends the run between two lines
// (signals.cpp); the console is the terminal (terminal.cpp); the system's
// error numbers become fault kinds in one table (faults.cpp).
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

#include "app/run_sequence.h"
#include "platform/platform.h"
#include "platform/posix/faults.h"
#include "platform/posix/keys.h"
#include "platform/posix/signals.h"
#include "platform/posix/stat.h"
#include "platform/posix/terminal.h"
#include "platform/posix/zone_file.h"
#include "platform/run_end.h"

namespace nubo::platform {
namespace {

// A command tail holds at most 127 bytes, its CR included, as on DOS.
constexpr std::size_t tailLimit = 127;
// A command text that reaches the interpreter, its terminating zero included.
constexpr std::size_t commandLimit = 128;

int argumentCount;
char** arguments;
char** environment;

// The file opened for reading, and its size when it was opened: its length
// is asked right after, and one fstat answers both.
int readingFd = -1;
off_t readingSize;

bool isPlainFile(int fd) {
    struct stat st;
    if (statOf(fd, st) != 0 || !S_ISREG(st.st_mode)) return false;
    readingFd = fd;
    readingSize = st.st_size;
    return true;
}

// In a folder that anyone may write to and only owners delete from (/tmp), a
// link is followed only when it is the user's or the folder owner's, as the
// kernel's protected_symlinks has it: another user's link there would choose
// the file that NUBO writes. Those two links cannot be swapped meanwhile.
bool mayFollowLink(const char* name) {
    struct stat link, folder;
    if (::fstatat(AT_FDCWD, name, &link, AT_SYMLINK_NOFOLLOW) != 0 || ::fstatat(AT_FDCWD, ".", &folder, 0) != 0)
        return false;
    bool shared = (folder.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH);
    return !shared || link.st_uid == ::geteuid() || link.st_uid == folder.st_uid;
}

// A signal that ends NUBO came while no line was half written: the run ends
// here, so that NUBO.BAT holds the lines so far, whole. A command may have
// written anywhere on the terminal meanwhile.
[[noreturn]] void endAtThisLine() {
    terminal::forgetPosition();
    endRun();
}

}  // namespace

StartStatus startUp() {
    // A closed standard descriptor is opened on /dev/null, so that neither
    // NUBO.DAT nor NUBO.BAT takes its number and the banner goes there.
    // One poll asks for all three: a closed one is reported invalid.
    pollfd standard[3] = {{STDIN_FILENO, 0, 0}, {STDOUT_FILENO, 0, 0}, {STDERR_FILENO, 0, 0}};
    if (::poll(standard, 3, 0) < 0) ::_exit(255);
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd)
        if ((standard[fd].revents & POLLNVAL) != 0 && ::open("/dev/null", O_RDWR) != fd) ::_exit(255);
    signals::holdEnding();
    terminal::setUp();
    return StartStatus::ok;
}

void giveBack() {
    terminal::settle();
    terminal::flush();
}

void exitProcess(std::uint8_t code) {
    terminal::settle();
    terminal::flush();
    if (int signal = signals::ending(); signal != 0) signals::endBy(signal);
    ::_exit(code);
}

Bytes commandTail() {
    // The arguments joined by single blanks, as DOS would have handed them
    // over after the program's name.
    static std::uint8_t tail[tailLimit];
    std::size_t size = 0;
    for (int i = 1; i < argumentCount && size < sizeof tail - 1; ++i) {
        if (i > 1) tail[size++] = ' ';
        for (const char* c = arguments[i]; *c != 0 && size < sizeof tail - 1; ++c)
            tail[size++] = static_cast<std::uint8_t>(*c);
    }
    tail[size++] = '\r';
    return Bytes(tail, size);
}

Today readToday() {
    // The clock rather than time(): time's first call resolves it by name
    // and maps pages of the C library that the run needs for nothing else.
    struct timespec clock {};
    ::clock_gettime(CLOCK_REALTIME, &clock);
    time_t now = clock.tv_sec;
    // The zone's file (TZ's, else /etc/localtime) read cheaply where that is
    // plain, and never a FIFO or a device (zone_file.h); localtime_r answers
    // everything else.
    Today today{};
    if (zoneDate(::getenv("TZ"), now, today) != ZoneDate::askLibrary) return today;
    struct tm local {};
    ::localtime_r(&now, &local);
    return Today{static_cast<std::uint16_t>(local.tm_year + 1900), static_cast<std::uint8_t>(local.tm_mon + 1),
                 static_cast<std::uint8_t>(local.tm_mday), static_cast<std::uint8_t>(local.tm_wday)};
}

std::uint8_t senseKeyGroup(std::uint8_t group) {
    if (group != grphKeyGroup) return 0;
    return keys::grphHeld() ? grphKeyMask : std::uint8_t{0};
}

OpenResult openForReading(const char* name) {
    // Non-blocking, so that a FIFO of that name cannot hang the run.
    int fd = ::open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return {-1, faultForError(errno)};
    if (!isPlainFile(fd)) {
        ::close(fd);
        return {-1, Fault::accessDenied};
    }
    return {fd, Fault::none};
}

Fault createEmpty(const char* name) {
    int fd = ::open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return faultForError(errno);
    ::close(fd);
    return Fault::none;
}

OpenResult openForWriting(const char* name) {
    constexpr int flags = O_WRONLY | O_NONBLOCK | O_CLOEXEC;
    // Each try finds an existing file, a link or no entry; a second try only
    // when an entry came between finding none and creating it.
    for (int attempt = 0; attempt < 4; ++attempt) {
        bool created = false;
        int fd = ::open(name, flags | O_NOFOLLOW);
        if (fd < 0 && errno == ELOOP) {
            if (!mayFollowLink(name)) return {-1, Fault::accessDenied};
            fd = ::open(name, flags);
            if (fd < 0 && errno == ENOENT) {
                fd = ::open(name, flags | O_CREAT, 0666);  // a dangling link's file is created where it points
                created = fd >= 0;
            }
        } else if (fd < 0 && errno == ENOENT) {
            fd = ::open(name, flags | O_CREAT | O_EXCL, 0666);
            if (fd < 0 && errno == EEXIST) continue;
            created = fd >= 0;
        }
        if (fd < 0) return {-1, faultForError(errno)};
        struct stat st;
        // A file without any write permission bit is read-only, as DOS's
        // read-only attribute is: it does not yield to privileges. The file
        // this run created is NUBO's own, whatever bits the umask left it.
        if (statOf(fd, st) != 0 || !S_ISREG(st.st_mode) || (!created && (st.st_mode & 0222) == 0)) {
            ::close(fd);
            return {-1, Fault::accessDenied};
        }
        // Taken before the file is truncated, and held until it is closed: a second
        // run in this folder leaves the first one's file alone. flock holds
        // for the open file, not the process, so no other descriptor's close
        // drops it, and no command inherits it (the descriptor closes at
        // exec). A file system without locks runs unlocked, as before.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
            ::close(fd);
            return {-1, Fault::sharingViolation};
        }
        return {fd, Fault::none};
    }
    return {-1, Fault::accessDenied};
}

std::uint32_t fileLength(FileHandle file) {
    off_t size = readingSize;
    if (file != readingFd) {
        struct stat st;
        if (statOf(file, st) != 0) return 0;
        size = st.st_size;
    }
    if (size < 0) return 0;
    return size > 0xFFFFFFFF ? 0xFFFFFFFFu : static_cast<std::uint32_t>(size);
}

TransferResult readFile(FileHandle file, std::uint8_t* into, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
        ssize_t n = ::read(file, into + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return {done, faultForError(errno)};
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return {done, Fault::none};
}

TransferResult writeFile(FileHandle file, const std::uint8_t* from, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
        ssize_t n = ::write(file, from + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return {done, faultForError(errno)};
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return {done, Fault::none};
}

Fault truncateFile(FileHandle file) {
    if (::ftruncate(file, 0) != 0) return faultForError(errno);
    return Fault::none;
}

Fault closeFile(FileHandle file) {
    if (file == readingFd) readingFd = -1;
    // On Linux the descriptor is gone even when close reports EINTR.
    if (::close(file) != 0 && errno != EINTR) return faultForError(errno);
    return Fault::none;
}

CommandStatus runCommand(Bytes text) {
    const char* comspec = ::getenv("COMSPEC");
    const char* interpreter = comspec != nullptr ? comspec : "/bin/sh";

    // The command text, terminated; an argument cannot carry a zero byte, so
    // the text ends at its first one.
    char command[commandLimit];
    std::size_t size = 0;
    while (size < text.size() && size < sizeof command - 1 && text[size] != 0) {
        command[size] = static_cast<char>(text[size]);
        ++size;
    }
    command[size] = 0;
    char dashC[] = "-c";
    char* argv[4] = {const_cast<char*>(interpreter), nullptr, nullptr, nullptr};
    if (!text.empty()) {
        argv[1] = dashC;
        argv[2] = command;
    }

    // The child gets the signal mask that NUBO found at start; the
    // dispositions are the ones found, as NUBO changes none that it keeps.
    posix_spawnattr_t attributes;
    ::posix_spawnattr_init(&attributes);
    ::posix_spawnattr_setsigmask(&attributes, &signals::maskAtStart());
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);

    if (signals::ending() != 0) endAtThisLine();
    terminal::flush();
    pid_t child = 0;
    int error = ::posix_spawn(&child, interpreter, nullptr, &attributes, argv, environment);
    ::posix_spawnattr_destroy(&attributes);
    if (error == ENOMEM) return CommandStatus::noMemory;
    if (error != 0) return CommandStatus::notStarted;

    // The command's end as a descriptor, waited for beside the ending
    // signals; older kernels have none, and the command is looked at every
    // so often instead (the signals are held, so no wait is cut short).
    int status = 0;
    int ended = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
    if (ended >= 0) {
        bool done = signals::waitFor(ended, -1);
        ::close(ended);
        if (!done) endAtThisLine();
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    } else {
        constexpr int lookEveryMs = 20;
        while (::waitpid(child, &status, WNOHANG) == 0)
            if (!signals::waitFor(-1, lookEveryMs) && signals::ending() != 0) endAtThisLine();
    }
    // Also a signal that came while the command was starting or ending.
    if (signals::ending() != 0) endAtThisLine();
    return CommandStatus::ran;
}

bool standardInputIsConsole() { return terminal::inputIsTerminal(); }
bool standardOutputIsConsole() { return terminal::outputIsTerminal(); }

Cursor readCursor() { return terminal::readCursor(); }

void showCharacter(Bytes character) { terminal::emitText(character); }

// The terminal scrolls by itself at its bottom row, which is the core's last
// text row.
void showLineBreak(bool) { terminal::emitRaw(Bytes(reinterpret_cast<const std::uint8_t*>("\r\n"), 2)); }

void placeCursor(std::uint8_t row, std::uint8_t column) { terminal::placeCursor(row, column); }

void writeStandardOutput(Bytes bytes) { terminal::emitRaw(bytes); }

// Follows redirection: converted only for a terminal.
void writeDirect(Bytes bytes) { terminal::emitText(bytes); }

// A terminal has no graphics screen or function-key line to prepare, hide or
// show again; what is left is the order against the run and the cursor.
void prepareDisplay() {}
void lendDisplay() {
    terminal::settle();
    terminal::flush();
}
void retakeDisplay() {}
void restoreDisplay() { terminal::showCursor(); }
// A terminal's size is not NUBO's to switch.
void setLineCount(std::uint8_t) {}

void waitForKey() { terminal::waitForKey(); }

}  // namespace nubo::platform

// The environment as main gets it: the C library's environ would be one more
// symbol to bind at every start.
int main(int argc, char** argv, char** envp) {
    nubo::platform::argumentCount = argc;
    nubo::platform::arguments = argv;
    nubo::platform::environment = envp;
    nubo::run();
}
