// An in-memory system for the tests: files, date, keys, the interpreter,
// the console and faults, with a record of what the run did.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"

namespace nubo::fake {

struct File {
    std::string bytes;
    bool readOnly = false;
    bool folder = false;
};

// The file operations a fault can be injected into.
enum class Operation : std::uint8_t { open, create, read, write, truncate, close };

// A fault to inject: the n-th (1-based) call of an operation on a file name
// fails with this fault, and moves no byte.
struct Injected {
    // Not an aggregate: every field is given, and g++ 12's optimizer takes no
    // row of a table of these for uninitialized.
    Injected(std::string file, Operation what, int nth, platform::Fault given)
        : name(std::move(file)), operation(what), call(nth), fault(given) {}

    std::string name;
    Operation operation;
    int call;
    platform::Fault fault;
};

// One screen or system step of the run, as recorded.
struct Event {
    enum class Step : std::uint8_t {
        startUp,
        giveBack,
        exit,    // value: the exit code
        create,  // name: the file created empty
        runCommand,
        placeCursor,  // value, column: the row and the column
        prepareDisplay,
        lendDisplay,
        retakeDisplay,
        restoreDisplay,
        setLineCount,  // value: the line count
        waitForKey,
    };
    explicit Event(Step what, int number = 0, int columnNumber = 0, std::string file = {})
        : step(what), value(number), column(columnNumber), name(std::move(file)) {}

    Step step;
    int value;
    int column;
    std::string name;

    bool operator==(const Event&) const = default;
};

// The events as a test writes them down.
namespace step {
inline const Event startUp{Event::Step::startUp};
inline const Event giveBack{Event::Step::giveBack};
inline const Event runCommand{Event::Step::runCommand};
inline const Event prepareDisplay{Event::Step::prepareDisplay};
inline const Event lendDisplay{Event::Step::lendDisplay};
inline const Event retakeDisplay{Event::Step::retakeDisplay};
inline const Event restoreDisplay{Event::Step::restoreDisplay};
inline const Event waitForKey{Event::Step::waitForKey};
inline Event exit(int code) { return Event(Event::Step::exit, code); }
inline Event create(const std::string& name) { return Event(Event::Step::create, 0, 0, name); }
inline Event placeCursor(int row, int column) { return Event(Event::Step::placeCursor, row, column); }
inline Event setLineCount(int lineCount) { return Event(Event::Step::setLineCount, lineCount); }
}  // namespace step

// For the failure messages: "placeCursor 6,1".
void PrintTo(const Event& event, std::ostream* out);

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
    std::string output;         // every byte written to standard output or the screen
    std::vector<Event> events;  // screen and system steps, in order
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
