/*
 * Plays the platform in memory for the tests: files, screen, date, keys and commands come from a
 * System, and what the program does is written back into it. Use or run makes one System current
 * and resets the open files, call counts and fired faults, which are shared by the whole file, so
 * one System is served at a time. The platform functions reach it through sys(), and the file
 * operations that can fail ask injected() first. Main steps are added to the System's events in
 * call order, so tests can compare whole sequences.
 */
#include "fake_platform.h"

#include <gtest/gtest.h>

#include "check/model/memory_system.h"

namespace nubo::fake {
namespace {

System* current = nullptr;

// Holds which file each handle stands for; the bytes themselves stay in the System.
memory::OpenFiles handles;
// Calls so far for each file and operation; the first call is number 1.
std::map<std::pair<std::string, Operation>, int> calls;

System& sys() {
    if (current == nullptr) ADD_FAILURE() << "platform used outside a fake run";
    return *current;
}

std::vector<bool> fired;  // one for each of the system's faults

// Counts the call whether or not a fault is due, so each platform function must ask exactly once.
// A fault set for write call 2 of a file lets the first write pass, hits the second and lets the
// third pass.
std::optional<platform::Fault> injected(const std::string& name, Operation operation) {
    int call = ++calls[{name, operation}];
    const std::vector<Injected>& faults = sys().faults;
    for (std::size_t i = 0; i < faults.size(); ++i)
        if (faults[i].name == name && faults[i].operation == operation && faults[i].call == call) {
            // Only the first match fires. A second fault for the same call stays unfired, and run
            // reports it.
            fired.at(i) = true;
            return faults[i].fault;
        }
    return std::nullopt;
}

std::size_t bytesOnDisk() {
    std::size_t total = 0;
    for (auto& [name, file] : sys().files) total += file.bytes.size();
    return total;
}

void event(const Event& what) { sys().events.push_back(what); }

void scrollScreen() {
    System& s = sys();
    // Rows 2 to L-1 move up; row L-1 is blanked; row L is the key line.
    int last = s.cursor.lineCount - 1;
    // With 25 lines the last step copies the key line, screen[24], into screen[23]; the blanking
    // below removes that copy. screen[0] and screen[24] are never written.
    for (int r = 2; r <= last; ++r) s.screen[r - 1] = s.screen[r];
    s.screen[last - 1] = std::string(80, ' ');
}

}  // namespace

// GoogleTest finds this function by its name and namespace and uses it to show events in failed
// comparisons. The names are indexed by the step's number, so they must keep the order of
// Event::Step.
void PrintTo(const Event& event, std::ostream* out) {
    static constexpr const char* names[] = {"startUp",       "giveBack",       "exit",           "create",
                                            "runCommand",    "placeCursor",    "prepareDisplay", "lendDisplay",
                                            "retakeDisplay", "restoreDisplay", "setLineCount",   "waitForKey"};
    *out << names[static_cast<int>(event.step)];
    switch (event.step) {
        case Event::Step::exit:
        case Event::Step::setLineCount: *out << " " << event.value; break;
        case Event::Step::create: *out << " " << event.name; break;
        case Event::Step::placeCursor: *out << " " << event.value << "," << event.column; break;
        default: break;
    }
}

// A missing file and a folder both give nullopt; an empty file gives an empty string.
std::optional<std::string> System::file(const std::string& name) const {
    auto it = files.find(name);
    if (it == files.end() || it->second.folder) return std::nullopt;
    return it->second.bytes;
}

// For calling single functions of the program. Unlike run, it leaves the screen alone and checks
// neither open files nor faults that never fired.
Use::Use(System& system) {
    current = &system;
    handles.clear();
    calls.clear();
    fired.assign(system.faults.size(), false);
    system.cursor = system.cursorAtStart;
}

Use::~Use() { current = nullptr; }

// Runs the whole program once. The screen is refilled with dots, so rows set beforehand are lost.
void run(System& system) {
    current = &system;
    handles.clear();
    calls.clear();
    system.cursor = system.cursorAtStart;
    system.screen.assign(system.cursor.lineCount, std::string(80, '.'));
    fired.assign(system.faults.size(), false);
    // exitProcess passes its code to memory::unwind instead of ending the test process, so the
    // checks below still run.
    system.exitCode = memory::runToExit();
    if (handles.count() != 0) ADD_FAILURE() << handles.count() << " file(s) left open";
    // A fault on a name or a call that never comes would test nothing.
    for (std::size_t i = 0; i < fired.size(); ++i)
        if (!fired[i]) ADD_FAILURE() << "fault " << i << " on " << system.faults[i].name << " was never injected";
    current = nullptr;
}

}  // namespace nubo::fake

namespace nubo::platform {

using fake::sys;

StartStatus startUp() {
    fake::event(fake::step::startUp);
    return sys().startStatus;
}

void giveBack() { fake::event(fake::step::giveBack); }

void exitProcess(std::uint8_t code) {
    fake::event(fake::step::exit(code));
    memory::unwind(code);
}

Bytes commandTail() {
    const std::string& tail = sys().commandTail;
    return Bytes(reinterpret_cast<const std::uint8_t*>(tail.data()), tail.size());
}

Today readToday() {
    ++sys().dateReads;
    return sys().today;
}

// Each group asked for is noted, but only the GRPH group can report keys.
std::uint8_t senseKeyGroup(std::uint8_t group) {
    sys().keyGroupsSensed.push_back(group);
    return group == grphKeyGroup ? sys().grphGroupKeys : 0;
}

// The order decides which error shows: an injected fault, a missing file, a folder, then no handle
// left. Only a successful open uses up a handle; closeFile returns it.
OpenResult openForReading(const char* name) {
    if (auto fault = fake::injected(name, fake::Operation::open)) return {-1, *fault};
    auto it = sys().files.find(name);
    if (it == sys().files.end()) return {-1, Fault::notFound};
    if (it->second.folder) return {-1, Fault::accessDenied};
    if (sys().handlesLeft == 0) return {-1, Fault::tooManyOpenFiles};
    --sys().handlesLeft;
    return {fake::handles.open(name), Fault::none};
}

// An existing file is replaced by a fresh one, losing its bytes and its flags. The event follows
// only on success, and no handle is taken.
Fault createEmpty(const char* name) {
    if (auto fault = fake::injected(name, fake::Operation::create)) return *fault;
    sys().files[name] = fake::File{};
    fake::event(fake::step::create(name));
    return Fault::none;
}

// Existing bytes are kept. A missing file is made here without a create event, and only after the
// handle check, so a failed open leaves no new file.
OpenResult openForWriting(const char* name) {
    if (auto fault = fake::injected(name, fake::Operation::open)) return {-1, *fault};
    auto it = sys().files.find(name);
    if (it != sys().files.end() && (it->second.folder || it->second.readOnly)) return {-1, Fault::accessDenied};
    if (sys().handlesLeft == 0) return {-1, Fault::tooManyOpenFiles};
    if (it == sys().files.end()) sys().files[name] = fake::File{};
    --sys().handlesLeft;
    return {fake::handles.open(name), Fault::none};
}

std::uint32_t fileLength(FileHandle file) {
    return static_cast<std::uint32_t>(sys().files[fake::handles.name(file)].bytes.size());
}

TransferResult readFile(FileHandle file, std::uint8_t* into, std::size_t count) {
    const std::string& name = fake::handles.name(file);
    if (auto fault = fake::injected(name, fake::Operation::read)) return {0, *fault};
    return {fake::handles.read(file, sys().files[name].bytes, into, count), Fault::none};
}

// A full disk is no Fault here but a short count: with space for 100 bytes and 90 in use, writing
// 20 stores 10 and returns 10 with Fault::none.
TransferResult writeFile(FileHandle file, const std::uint8_t* from, std::size_t count) {
    const std::string& name = fake::handles.name(file);
    if (auto fault = fake::injected(name, fake::Operation::write)) return {0, *fault};
    std::size_t n = count;
    if (sys().diskSpace) {
        std::size_t used = fake::bytesOnDisk();
        // The comparison keeps the unsigned subtraction from wrapping when the files already
        // exceed the space.
        std::size_t room = *sys().diskSpace > used ? *sys().diskSpace - used : 0;
        if (n > room) n = room;
    }
    fake::handles.write(file, sys().files[name].bytes, from, n);
    return {n, Fault::none};
}

Fault truncateFile(FileHandle file) {
    const std::string& name = fake::handles.name(file);
    if (auto fault = fake::injected(name, fake::Operation::truncate)) return *fault;
    fake::handles.truncate(file, sys().files[name].bytes);
    return Fault::none;
}

// The name is copied because it is needed after the handle is gone. The handle is given back even
// when a close fault is injected, so run does not count the file as left open.
Fault closeFile(FileHandle file) {
    std::string name = fake::handles.name(file);
    fake::handles.close(file);
    ++sys().handlesLeft;
    if (auto fault = fake::injected(name, fake::Operation::close)) return *fault;
    return Fault::none;
}

CommandStatus runCommand(Bytes text) {
    fake::event(fake::step::runCommand);
    // NUBO.BAT is captured as it stands when the command starts, which lets a test check what was
    // written by then.
    sys().commands.push_back(fake::CommandRun{std::string(text.begin(), text.end()), sys().file("NUBO.BAT")});
    if (sys().cursorAfterCommand) sys().cursor = *sys().cursorAfterCommand;
    return sys().commandStatus;
}

bool standardInputIsConsole() { return sys().inputIsConsole; }
bool standardOutputIsConsole() { return sys().outputIsConsole; }

Cursor readCursor() { return sys().cursor; }

// Each byte takes one column: two bytes fit at column 79 but not at 80. One that does not fit
// still reaches the output, yet leaves screen and cursor unchanged.
void showCharacter(Bytes character) {
    fake::System& s = sys();
    s.output.append(character.begin(), character.end());
    int column = s.cursor.column;
    if (column + static_cast<int>(character.size()) - 1 > 80) {
        s.wrotePastColumn80 = true;
        return;
    }
    std::string& row = s.screen.at(s.cursor.row - 1);
    for (std::size_t i = 0; i < character.size(); ++i) row[column - 1 + i] = static_cast<char>(character[i]);
    // After column 80 is filled this becomes 81; the fake does not wrap by itself.
    s.cursor.column = static_cast<std::uint8_t>(column + character.size());
}

// The caller decides when to scroll. Scrolling keeps the cursor's row, since the text moves up
// instead.
void showLineBreak(bool scroll) {
    fake::System& s = sys();
    s.output += "\r\n";
    s.cursor.column = 1;
    if (scroll)
        fake::scrollScreen();
    else
        ++s.cursor.row;
}

void placeCursor(std::uint8_t row, std::uint8_t column) {
    fake::event(fake::step::placeCursor(row, column));
    sys().cursor.row = row;
    sys().cursor.column = column;
}

// Shares one output string with the console characters, so the order of all bytes is kept; the
// screen is not touched.
void writeStandardOutput(Bytes bytes) { sys().output.append(bytes.begin(), bytes.end()); }

void writeDirect(Bytes bytes) { sys().output.append(bytes.begin(), bytes.end()); }

void prepareDisplay() { fake::event(fake::step::prepareDisplay); }
void lendDisplay() { fake::event(fake::step::lendDisplay); }
void retakeDisplay() { fake::event(fake::step::retakeDisplay); }
void restoreDisplay() { fake::event(fake::step::restoreDisplay); }
// Only recorded: the cursor's lineCount stays as it was.
void setLineCount(std::uint8_t lineCount) { fake::event(fake::step::setLineCount(lineCount)); }

void waitForKey() { fake::event(fake::step::waitForKey); }

}  // namespace nubo::platform
