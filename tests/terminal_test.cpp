// The real binary on a real pseudo-terminal that the test plays: it answers
// the cursor query with a position of its choosing, reads every byte NUBO
// writes and types the keys. Output processing is off on the terminal, so the
// bytes read are exactly the bytes written.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "run_binary.h"
#include "texts.h"

namespace nubo {
namespace {

using testing::TempFolder;

// The program's texts as a UTF-8 terminal shows them (the banner is ASCII:
// texts::banner).
const std::string noSectionUtf8 = "該当するデータがありません。";
const std::string invalidUtf8 = "NUBO.DATが不正です。";
const std::string error75Utf8 = "パス名が不適切です(ERR=75)";
const std::string report75Utf8 = texts::report(error75Utf8, "0003:0210");  // a read-only NUBO.BAT
const std::string pressKeyUtf8 = "何かキーを押してください";
const std::string query = "\x1b[6n";
const std::string cursorOn = "\x1b[?25h";

std::string answer(int row, int column) { return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "R"; }
std::string place(const char* rowColumn) { return std::string("\x1b[") + rowColumn + "H"; }

bool sameSettings(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
           std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

struct TerminalOptions {
    unsigned short rows = 24;
    unsigned short columns = 80;
    std::map<std::string, std::string> env{{"TERM", "xterm"}, {"LANG", "C.UTF-8"}};
    bool inputFromNull = false;  // standard input redirected, output on the terminal
};

// NUBO running on the slave side of a pseudo-terminal; the test holds the
// master side, and the slave too, to look at the terminal's settings.
class Terminal {
public:
    Terminal(const TempFolder& folder, const TerminalOptions& options) {
        winsize size{};
        size.ws_row = options.rows;
        size.ws_col = options.columns;
        if (::openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) throw std::runtime_error("openpty failed");
        termios settings{};
        ::tcgetattr(slave_, &settings);
        settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);
        ::tcsetattr(slave_, TCSANOW, &settings);
        ::tcgetattr(slave_, &settingsAtStart_);
        ::fcntl(master_, F_SETFL, O_NONBLOCK);

        // The caller's terminal and locale do not reach NUBO: only the options'.
        testing::BinaryOptions clean;
        clean.env = options.env;
        clean.unsetEnv = {"TERM", "LANG", "LC_ALL", "LC_CTYPE"};
        std::vector<std::string> env = testing::cleanEnvironment(clean);
        for (const auto& [name, value] : options.env) env.push_back(name + "=" + value);
        std::vector<char*> envp;
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        char* argv[] = {const_cast<char*>(NUBO_BINARY), nullptr};

        child_ = ::fork();
        if (child_ == 0) {
            ::setsid();
            ::ioctl(slave_, TIOCSCTTY, 0);
            int in = options.inputFromNull ? ::open("/dev/null", O_RDONLY) : slave_;
            ::dup2(in, 0);
            ::dup2(slave_, 1);
            ::dup2(slave_, 2);
            ::close(master_);
            if (::chdir(folder.path().c_str()) != 0) ::_exit(120);
            ::execve(argv[0], argv, envp.data());
            ::_exit(122);
        }
    }

    ~Terminal() {
        if (child_ > 0 && !exited_) {
            ::kill(child_, SIGKILL);
            ::waitpid(child_, nullptr, 0);
        }
        ::close(master_);
        ::close(slave_);
    }

    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    // Reads until text comes behind what an earlier wait found.
    bool waitFor(const std::string& text, int timeoutMs = 5000) {
        for (int waited = 0;; waited += 10) {
            std::size_t at = output.find(text, seen_);
            if (at != std::string::npos) {
                seen_ = at + text.size();
                return true;
            }
            if (waited >= timeoutMs) return false;
            bool read = readFor(10);
            if (!read && exited_) return false;
            reap();
        }
    }

    void type(const std::string& bytes) {
        EXPECT_EQ(::write(master_, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }

    // Whether NUBO still runs after this long, reading all it writes.
    bool stillRunsAfter(int ms) {
        for (int waited = 0; waited < ms && !exited_; waited += 10) {
            readFor(10);
            reap();
        }
        return !exited_;
    }

    // Waits for NUBO to end and reads the rest; the exit code, or -signal.
    int finish(int timeoutMs = 5000) {
        for (int waited = 0; waited < timeoutMs && !exited_; waited += 10) {
            readFor(10);
            reap();
        }
        if (!exited_) {
            ADD_FAILURE() << "NUBO did not end; it wrote: " << output;
            return -1000;
        }
        while (readFor(0)) {
        }
        return WIFEXITED(status_) ? WEXITSTATUS(status_) : -WTERMSIG(status_);
    }

    termios settings() const {
        termios now{};
        ::tcgetattr(slave_, &now);
        return now;
    }
    const termios& settingsAtStart() const { return settingsAtStart_; }

    // What is left in the terminal's input for the next program to read.
    std::string inputLeft() {
        termios now = settings(), raw = now;
        raw.c_lflag &= ~static_cast<tcflag_t>(ICANON);
        raw.c_cc[VMIN] = 0;
        raw.c_cc[VTIME] = 0;
        ::tcsetattr(slave_, TCSANOW, &raw);
        char bytes[64];
        ssize_t n = ::read(slave_, bytes, sizeof bytes);
        ::tcsetattr(slave_, TCSANOW, &now);
        return n > 0 ? std::string(bytes, n) : "";
    }

    pid_t child() const { return child_; }
    int slave() const { return slave_; }

    std::string output;  // every byte NUBO wrote

private:
    bool readFor(int ms) {
        pollfd in{master_, POLLIN, 0};
        if (::poll(&in, 1, ms) <= 0) return false;
        char bytes[4096];
        ssize_t n = ::read(master_, bytes, sizeof bytes);
        if (n <= 0) return false;
        output.append(bytes, n);
        return true;
    }

    void reap() {
        if (!exited_ && ::waitpid(child_, &status_, WNOHANG) == child_) exited_ = true;
    }

    int master_ = -1;
    int slave_ = -1;
    pid_t child_ = -1;
    bool exited_ = false;
    int status_ = 0;
    std::size_t seen_ = 0;
    termios settingsAtStart_{};
};

// A data file that selects nothing: the banner and one message.
const std::string noSectionData = "x\r\n";

TEST(Terminal, MessagesInUtf8AtTheAnsweredPosition) {
    TempFolder folder;
    folder.write("NUBO.DAT", noSectionData);
    Terminal terminal(folder, {});
    ASSERT_TRUE(terminal.waitFor(query));
    terminal.type(answer(5, 1));
    EXPECT_EQ(terminal.finish(), 0);
    EXPECT_EQ(terminal.output, query + texts::banner + noSectionUtf8 + "\r\n" + place("07;01") + cursorOn);
    EXPECT_EQ(folder.read("NUBO.BAT"), "");
    EXPECT_TRUE(sameSettings(terminal.settings(), terminal.settingsAtStart()));
}

// Where the banner lands decides the line breaks: the wrap at column 80, a
// line break first past column 80, the scroll at the bottom row.
TEST(Terminal, WrapAndScrollFollowTheAnsweredPosition) {
    struct Row {
        int row, column;
        std::string output;
    } rows[] = {
        {3, 1, texts::banner + invalidUtf8 + "\r\n" + place("05;01")},
        // 38 characters from column 43 fill the row to column 80: no empty row.
        {3, 43, texts::banner + invalidUtf8 + "\r\n" + place("05;01")},
        {3, 44,
         texts::banner.substr(0, 37) + "\r\n" + texts::banner.substr(37) + invalidUtf8 + "\r\n" + place("06;01")},
        // A wide terminal's cursor past column 80.
        {3, 100, "\r\n" + texts::banner + invalidUtf8 + "\r\n" + place("06;01")},
        // The bottom row: each line break scrolls and the row stays.
        {24, 1, texts::banner + invalidUtf8 + "\r\n" + place("24;01")},
        {23, 1, texts::banner + invalidUtf8 + "\r\n" + place("24;01")},
        // Outside the window: no position to trust, so none is set.
        {30, 1, texts::banner + invalidUtf8 + "\r\n"},
    };
    for (const Row& row : rows) {
        TempFolder folder;  // no data file: the invalid-data message
        TerminalOptions options;
        options.columns = 132;
        Terminal terminal(folder, options);
        ASSERT_TRUE(terminal.waitFor(query));
        terminal.type(answer(row.row, row.column));
        EXPECT_EQ(terminal.finish(), 0);
        EXPECT_EQ(terminal.output, query + row.output + cursorOn) << row.row << ";" << row.column;
    }
}

TEST(Terminal, NoAnswerOrNoQuery) {
    struct Row {
        const char* what;
        TerminalOptions options;
        std::string output;
    } rows[] = {
        {"a terminal that does not answer", {}, query + texts::banner + noSectionUtf8 + "\r\n" + cursorOn},
        {"a dumb terminal", {24, 80, {{"TERM", "dumb"}, {"LANG", "C.UTF-8"}}}, texts::banner + noSectionUtf8 + "\r\n"},
        {"input redirected",
         {24, 80, {{"TERM", "xterm"}, {"LANG", "C.UTF-8"}}, true},
         texts::banner + noSectionUtf8 + "\r\n" + cursorOn},
    };
    for (const Row& row : rows) {
        TempFolder folder;
        folder.write("NUBO.DAT", noSectionData);
        Terminal terminal(folder, row.options);
        EXPECT_EQ(terminal.finish(), 0) << row.what;
        EXPECT_EQ(terminal.output, row.output) << row.what;
    }
}

TEST(Terminal, TheLocaleDecidesTheCharacterSet) {
    struct Row {
        std::map<std::string, std::string> env;
        std::string message;
    } rows[] = {
        {{{"LANG", "C.UTF-8"}}, noSectionUtf8},
        {{{"LC_ALL", "C.UTF-8"}, {"LANG", "C"}}, noSectionUtf8},
        {{{"LANG", "C"}}, texts::noSection.substr(0, 28)},  // the Shift-JIS bytes unchanged
        {{}, texts::noSection.substr(0, 28)},
        // Named but not installed here: its name still says UTF-8.
        {{{"LANG", "ja_JP.UTF-8"}}, noSectionUtf8},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        TempFolder folder;
        folder.write("NUBO.DAT", noSectionData);
        TerminalOptions options;
        options.env = rows[i].env;
        options.env["TERM"] = "dumb";
        Terminal terminal(folder, options);
        EXPECT_EQ(terminal.finish(), 0);
        EXPECT_EQ(terminal.output, texts::banner + rows[i].message + "\r\n") << "row " << i;
    }
}

// A read-only NUBO.BAT: error 75 and, on a terminal, the key wait.
void makeReadOnlyBatchFile(const TempFolder& folder) {
    folder.write("NUBO.DAT", "x\r\n-E\r\nA\r\n\x1a");
    folder.write("NUBO.BAT", "kept\r\n");
    ASSERT_EQ(::chmod((folder / "NUBO.BAT").c_str(), 0444), 0);
}

// NUBO started on a read-only NUBO.BAT, with its banner on row 5, and played
// up to the key wait after the report.
::testing::AssertionResult reachTheKeyWait(const TempFolder& folder, std::optional<Terminal>& terminal,
                                           const TerminalOptions& options = {}) {
    makeReadOnlyBatchFile(folder);
    if (::testing::Test::HasFatalFailure()) return ::testing::AssertionFailure() << "no read-only NUBO.BAT";
    terminal.emplace(folder, options);
    if (!terminal->waitFor(query)) return ::testing::AssertionFailure() << "no cursor query: " << terminal->output;
    terminal->type(answer(5, 1));
    if (!terminal->waitFor(pressKeyUtf8)) return ::testing::AssertionFailure() << "no key wait: " << terminal->output;
    return ::testing::AssertionSuccess();
}

// All NUBO writes from there on, a key typed: the report, the key wait, the
// cursor back at the output position. Banner on row 5; each of the report's
// three line breaks and the wait's two count one row: the position ends on
// row 11, below it all.
const std::string keyWaitOutput =
    query + texts::banner + report75Utf8 + "\r\n" + pressKeyUtf8 + "\r\n" + place("11;01") + cursorOn;

TEST(Terminal, ReportThenOneKeyUnechoed) {
    struct Row {
        const char* what;
        std::string key;
    } rows[] = {
        {"a letter", "k"},
        {"Enter", "\r"},
        {"Ctrl-C is a key like any other", "\x03"},
        {"an arrow sends three bytes and is one key", "\x1b[A"},
    };
    for (const Row& row : rows) {
        TempFolder folder;
        std::optional<Terminal> terminal;
        ASSERT_TRUE(reachTheKeyWait(folder, terminal)) << row.what;
        EXPECT_TRUE(terminal->stillRunsAfter(500)) << row.what;
        // Raw and unechoed while it waits.
        EXPECT_EQ(terminal->settings().c_lflag & (ICANON | ECHO), 0u) << row.what;
        terminal->type(row.key);
        EXPECT_EQ(terminal->finish(), 0) << row.what;
        EXPECT_EQ(terminal->output, keyWaitOutput) << row.what;
        EXPECT_TRUE(sameSettings(terminal->settings(), terminal->settingsAtStart())) << row.what;
        EXPECT_EQ(terminal->inputLeft(), "") << row.what;
        EXPECT_EQ(folder.read("NUBO.BAT"), "kept\r\n");
    }
}

TEST(Terminal, KeysTypedBeforeTheWaitAreThrownAway) {
    TempFolder folder;
    std::optional<Terminal> terminal;
    ASSERT_TRUE(reachTheKeyWait(folder, terminal));
    terminal->type("ab");  // during the pause that comes before the wait
    EXPECT_TRUE(terminal->stillRunsAfter(800));
    terminal->type("c");
    EXPECT_EQ(terminal->finish(), 0);
    EXPECT_EQ(terminal->output, keyWaitOutput);
    EXPECT_EQ(terminal->inputLeft(), "");
}

TEST(Terminal, ASignalDuringTheWaitLeavesTheSettingsAsFound) {
    TempFolder folder;
    std::optional<Terminal> terminal;
    ASSERT_TRUE(reachTheKeyWait(folder, terminal));
    ASSERT_TRUE(terminal->stillRunsAfter(500));
    ASSERT_EQ(terminal->settings().c_lflag & (ICANON | ECHO), 0u);
    ::kill(terminal->child(), SIGTERM);
    EXPECT_EQ(terminal->finish(), -SIGTERM);
    EXPECT_TRUE(sameSettings(terminal->settings(), terminal->settingsAtStart()));
}

TEST(Terminal, NoWaitWithInputRedirected) {
    TempFolder folder;
    ASSERT_NO_FATAL_FAILURE(makeReadOnlyBatchFile(folder));
    TerminalOptions options;
    options.inputFromNull = true;
    Terminal terminal(folder, options);
    EXPECT_EQ(terminal.finish(), 0);
    EXPECT_EQ(terminal.output, texts::banner + report75Utf8 + cursorOn);
}

// The settings as stty reports them on the test's terminal.
std::string sttyOn(const TempFolder& folder, int terminal) {
    const char* name = ::ttyname(terminal);
    if (name == nullptr) return "";
    testing::BinaryOptions options;
    options.input = name;
    return testing::runProcess(folder, {"/bin/stty", "-g"}, testing::cleanEnvironment({}), options).output;
}

TEST(Terminal, ACommandGetsTheSettingsAndTheCursorIsAskedAgain) {
    TempFolder folder;
    folder.write("NUBO.DAT", "x\r\n-E\r\n-S stty -g > during.txt\r\n-S printf abc\r\n\x1a");
    Terminal terminal(folder, {});
    ASSERT_TRUE(terminal.waitFor(query));
    terminal.type(answer(5, 1));
    ASSERT_TRUE(terminal.waitFor(query));  // after the first command
    terminal.type(answer(6, 1));
    ASSERT_TRUE(terminal.waitFor("abc" + query));
    terminal.type(answer(6, 4));
    EXPECT_EQ(terminal.finish(), 0);
    // The terminal as NUBO found it, also while NUBO was waiting for answers.
    ASSERT_TRUE(sameSettings(terminal.settings(), terminal.settingsAtStart()));
    std::string found = sttyOn(folder, terminal.slave());
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(folder.read("during.txt"), found);
    // The cursor is put where the output stands before each command, and at
    // the end where the last command left it.
    EXPECT_EQ(terminal.output, query + texts::banner + place("06;01") + query + place("06;01") + "abc" + query +
                                   place("06;04") + cursorOn);
}

// Every signal whose default action would end NUBO, during the key wait and
// during the cursor query: the terminal is as found, and NUBO ends by it.
TEST(Terminal, EverySignalThatWouldEndNuboPutsTheTerminalBackFirst) {
    const int signals[] = {SIGTERM, SIGHUP,  SIGUSR2, SIGPWR, SIGRTMIN, SIGRTMAX, SIGIO,
                           SIGSYS,  SIGABRT, SIGSEGV, SIGBUS, SIGTRAP,  SIGSTKFLT};
    // The sanitizer build's runtime leaves the fault signals to NUBO here.
    TerminalOptions options;
    options.env["ASAN_OPTIONS"] = "handle_segv=0:handle_sigbus=0:handle_sigfpe=0";
    for (int signal : signals) {
        {
            TempFolder folder;
            std::optional<Terminal> terminal;
            ASSERT_TRUE(reachTheKeyWait(folder, terminal, options)) << signal;
            ASSERT_EQ(terminal->settings().c_lflag & (ICANON | ECHO), 0u);
            ::kill(terminal->child(), signal);
            EXPECT_EQ(terminal->finish(), -signal) << "key wait, signal " << signal;
            EXPECT_TRUE(sameSettings(terminal->settings(), terminal->settingsAtStart())) << signal;
        }
        TempFolder folder;
        folder.write("NUBO.DAT", noSectionData);
        Terminal terminal(folder, options);
        ASSERT_TRUE(terminal.waitFor(query));
        ::kill(terminal.child(), signal);
        EXPECT_EQ(terminal.finish(), -signal) << "cursor query, signal " << signal;
        EXPECT_TRUE(sameSettings(terminal.settings(), terminal.settingsAtStart())) << signal;
    }
}

// A signal while NUBO waits for the first answer: the run goes on to its
// first command, runs none, and ends there by the signal.
TEST(Terminal, ASignalDuringTheQueryEndsTheRunBeforeTheFirstCommand) {
    TempFolder folder;
    folder.write("NUBO.DAT", "x\r\n-E\r\nECHO one\r\n-S echo ran > ran.txt\r\nECHO two\r\n\x1a");
    Terminal terminal(folder, {});
    ASSERT_TRUE(terminal.waitFor(query));
    ::kill(terminal.child(), SIGHUP);
    EXPECT_EQ(terminal.finish(), -SIGHUP);
    EXPECT_EQ(folder.read("NUBO.BAT"), "\r\nECHO one\r\n");
    EXPECT_FALSE(folder.read("ran.txt"));
    EXPECT_TRUE(sameSettings(terminal.settings(), terminal.settingsAtStart()));
    EXPECT_EQ(terminal.output, query + texts::banner + cursorOn);
}

// An answer that comes after NUBO stopped waiting for it (a slow link) is
// read unseen: not echoed, not left for the shell, not taken for a later
// query; and no query is sent again in this run.
TEST(Terminal, ALateAnswerIsSwallowedAndNoQueryFollows) {
    TempFolder folder;
    folder.write("NUBO.DAT", "x\r\n-E\r\n-S true\r\n-S true\r\n-S true\r\n\x1a");
    Terminal terminal(folder, {});
    ASSERT_TRUE(terminal.waitFor(query));
    EXPECT_TRUE(terminal.stillRunsAfter(400));
    terminal.type(answer(5, 1));
    EXPECT_EQ(terminal.finish(), 0);
    EXPECT_EQ(terminal.output, query + texts::banner + cursorOn);
    EXPECT_EQ(terminal.inputLeft(), "");
    EXPECT_TRUE(sameSettings(terminal.settings(), terminal.settingsAtStart()));
}

// On a window narrower than the 80 columns NUBO counts, the terminal wraps
// where NUBO does not: NUBO places the cursor nowhere, so that the prompt
// comes below the output, never over it.
TEST(Terminal, NoPlacementOnANarrowWindow) {
    TempFolder folder;
    folder.write("NUBO.DAT", "x\r\n-E\r\n-S printf abc\r\n\x1a");
    TerminalOptions options;
    options.columns = 60;
    Terminal terminal(folder, options);
    ASSERT_TRUE(terminal.waitFor(query));
    terminal.type(answer(3, 30));  // the banner wraps at column 60 here, not where NUBO counts
    ASSERT_TRUE(terminal.waitFor("abc" + query));
    terminal.type(answer(6, 4));
    EXPECT_EQ(terminal.finish(), 0);
    EXPECT_EQ(terminal.output, query + texts::banner + "abc" + query + cursorOn);
}

// On a virtual console NUBO reads the console's shift state for GRPH; with
// no Alt held there, today's section is chosen, and NUBO_GRPH=1 still holds
// GRPH.
TEST(Terminal, OnAVirtualConsoleTheShiftStateIsRead) {
    int console = ::open("/dev/tty1", O_RDONLY | O_NOCTTY);
    if (console < 0) GTEST_SKIP() << "no virtual console to open here (root only)";
    ::close(console);
    TempFolder folder;
    folder.write("NUBO.DAT", "x\r\n-E\r\nECHO today\r\n-A\r\nECHO alternate\r\n\x1a");
    for (bool grph : {false, true}) {
        testing::BinaryOptions options;
        options.input = "/dev/tty1";
        if (grph) options.env["NUBO_GRPH"] = "1";
        auto run = testing::runNubo(folder, options);
        EXPECT_EQ(run.output, texts::banner);
        EXPECT_EQ(folder.read("NUBO.BAT"), grph ? "\r\nECHO alternate\r\n" : "\r\nECHO today\r\n");
    }
}

}  // namespace
}  // namespace nubo
