// A program on a real pseudo-terminal that the test plays: it reads every byte
// the program writes, types the keys, and holds the slave side too, to look at
// the terminal's settings. The terminal, Wine-console and nubocheck tests share it.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <optional>
#include <string>
#include <vector>

namespace nubo::testing {

struct TerminalOptions {
    unsigned short rows = 24;  // rows and columns 0: the size left unset
    unsigned short columns = 80;
    // Off, the bytes read are exactly the bytes written (no CR added to LF).
    bool outputProcessing = false;
    bool inputFromNull = false;  // standard input redirected, output on the terminal
    // How long to wait for more output once the program has ended (Wine's
    // console may still write then).
    int drainMs = 0;
};

class PseudoTerminal {
public:
    // argv[0] started in the folder with that environment, as the session
    // leader with the terminal as its controlling terminal.
    PseudoTerminal(const std::string& folder, std::vector<std::string> argv, std::vector<std::string> env,
                   const TerminalOptions& options);
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    // Reads until text comes after what an earlier wait found.
    bool waitFor(const std::string& text, int timeoutMs = 5000);
    // Reads what comes within this long; false when nothing came.
    bool readSome(int ms);
    void type(const std::string& bytes);
    // Whether the program still runs after this long, reading all it writes.
    bool stillRunsAfter(int ms);
    // Waits for the program to end and reads the rest: its exit code, or
    // -signal; nothing when it still runs after the time given.
    std::optional<int> end(int timeoutMs);
    // The same, where a program still running is a test failure (-1000).
    int finish(int timeoutMs = 5000);

    termios settings() const;
    const termios& settingsAtStart() const { return settingsAtStart_; }
    // What is left in the terminal's input for the next program to read.
    std::string inputLeft();

    pid_t child() const { return child_; }
    int slave() const { return slave_; }

    std::string output;  // every byte the program wrote

private:
    void reap();

    int master_ = -1;
    int slave_ = -1;
    pid_t child_ = -1;
    bool exited_ = false;
    int status_ = 0;
    int drainMs_ = 0;
    std::size_t seen_ = 0;
    termios settingsAtStart_{};
};

// What a terminal shows of the bytes a program wrote: without the escape
// sequences (ESC [ ... final byte) and carriage returns.
std::string withoutEscapes(const std::string& raw);

}  // namespace nubo::testing
