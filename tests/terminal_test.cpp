// The real binary on a real pseudo-terminal that the test plays: it answers
// the cursor query with a position of its choosing, reads every byte NUBO
// writes and types the keys. Output processing is off on the terminal, so the
// bytes read are exactly the bytes written.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pseudo_terminal.h"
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

// The terminal and the locale NUBO gets (nothing of the caller's reaches it).
struct TerminalOptions : testing::TerminalOptions {
    std::map<std::string, std::string> env{{"TERM", "xterm"}, {"LANG", "C.UTF-8"}};
};

std::vector<std::string> environmentOf(const TerminalOptions& options) {
    testing::BinaryOptions clean;
    clean.env = options.env;
    clean.unsetEnv = {"TERM", "LANG", "LC_ALL", "LC_CTYPE"};
    return testing::environmentFor(clean);
}

// NUBO on the pseudo-terminal.
class Terminal : public testing::PseudoTerminal {
public:
    Terminal(const TempFolder& folder, const TerminalOptions& options)
        : PseudoTerminal(folder.path(), {NUBO_BINARY}, environmentOf(options), options) {}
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

// Built member by member: from a nested brace list, g++ 12's optimizer warns
// that the map may be used uninitialized (the release build).
TerminalOptions dumbTerminal() {
    TerminalOptions options;
    options.env["TERM"] = "dumb";
    return options;
}

TerminalOptions inputFromNull() {
    TerminalOptions options;
    options.inputFromNull = true;
    return options;
}

TEST(Terminal, NoAnswerOrNoQuery) {
    struct Row {
        const char* what;
        TerminalOptions options;
        std::string output;
    } rows[] = {
        {"a terminal that does not answer", {}, query + texts::banner + noSectionUtf8 + "\r\n" + cursorOn},
        {"a dumb terminal", dumbTerminal(), texts::banner + noSectionUtf8 + "\r\n"},
        {"input redirected", inputFromNull(), texts::banner + noSectionUtf8 + "\r\n" + cursorOn},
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

// A signal at any moment of the key wait, the pause and the turn from the
// pause to the read included, ends NUBO at once: none slips in between.
TEST(Terminal, ASignalAtAnyMomentOfTheKeyWaitEndsNubo) {
    for (int delayMs : {0, 1, 10, 100, 200, 240, 245, 250, 255, 260, 300}) {
        TempFolder folder;
        std::optional<Terminal> terminal;
        ASSERT_TRUE(reachTheKeyWait(folder, terminal)) << delayMs;
        ::usleep(static_cast<useconds_t>(delayMs) * 1000);
        ::kill(terminal->child(), SIGTERM);
        EXPECT_EQ(terminal->finish(), -SIGTERM) << "after " << delayMs << " ms";
        EXPECT_TRUE(sameSettings(terminal->settings(), terminal->settingsAtStart())) << delayMs;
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

// A signal that ends the run during the query, and the answer after it: the
// answer is still read unseen before NUBO ends by the signal.
TEST(Terminal, AnAnswerBehindAnEndingSignalIsSwallowed) {
    TempFolder folder;
    folder.write("NUBO.DAT", "x\r\n-E\r\nECHO one\r\n-S echo ran > ran.txt\r\n\x1a");
    Terminal terminal(folder, {});
    ASSERT_TRUE(terminal.waitFor(query));
    ::usleep(20 * 1000);
    ::kill(terminal.child(), SIGTERM);
    ::usleep(40 * 1000);
    terminal.type(answer(5, 1));
    EXPECT_EQ(terminal.finish(), -SIGTERM);
    EXPECT_EQ(terminal.inputLeft(), "");
    EXPECT_EQ(terminal.output, query + texts::banner + cursorOn);
    EXPECT_EQ(folder.read("NUBO.BAT"), "\r\nECHO one\r\n");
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
