// An in-memory system for the tests: files, date, keys, the interpreter,
// the console and faults, with a record of what the run did.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace nubo::fake {

struct File {
    std::string bytes;
    bool readOnly = false;
    bool folder = false;
};

// A fault to inject: the n-th (1-based) call of an operation on a file name
// fails with this fault. writeAccepted bytes of a failing write still land.
struct Injected {
    std::string name;
    std::string operation;  // "open", "create", "read", "write", "cut", "close"
    int call = 1;
    platform::Fault fault = platform::Fault::otherFailure;
};

struct CommandRun {
    std::string text;
    std::optional<std::string> batchOnDisk;  // NUBO.BAT as it stood meanwhile
};

struct System {
    // Given.
    std::map<std::string, File> files;
    std::string commandTail = "\r";
    platform::Today today{2026, 12, 21, 1};
    std::uint8_t grphGroupKeys = 0;  // the state of platform::grphKeyGroup
    platform::StartStatus startStatus = platform::StartStatus::ok;
    platform::CommandStatus commandStatus = platform::CommandStatus::ran;
    bool inputIsConsole = false;
    bool outputIsConsole = false;
    platform::Cursor cursorAtStart{1, 1, 25};
    // Where a command leaves the cursor (nullopt: where it was placed).
    std::optional<platform::Cursor> cursorAfterCommand;
    std::vector<Injected> faults;
    // A disk that takes at most this many bytes of file data in all.
    std::optional<std::size_t> diskSpace;
    int handlesLeft = 8;

    // Recorded.
    // The text screen: rows 1..lineCount of 80 cells each, as the characters
    // were shown (a fresh screen holds '.').
    std::vector<std::string> screen;
    platform::Cursor cursor{1, 1, 25};
    bool wrotePastColumn80 = false;
    std::string output;               // every byte written to standard output or the screen
    std::vector<std::string> events;  // screen and system steps, in order
    std::vector<CommandRun> commands;
    std::vector<std::uint8_t> keyGroupsSensed;
    int dateReads = 0;
    std::optional<int> exitCode;

    std::optional<std::string> file(const std::string& name) const;
};

// Runs NUBO once on the system and returns when it has exited.
void run(System& system);

// Lets a test call the core's operations directly on the system.
class Use {
public:
    explicit Use(System& system);
    ~Use();
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;
};

}  // namespace nubo::fake
