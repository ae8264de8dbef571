/*
 * Runs the program against a platform kept in memory and records what it does. simulate points the
 * file-wide scenario at its argument and outcome at its result; during memory::runToExit the
 * platform functions below read the one and fill the other. The error is then picked out of the
 * recorded direct writes. Since this state is shared, only one run can be under way at a time, and
 * outside a run both pointers are null.
 */
#include "check/recording_platform.h"

#include <algorithm>

#include "app/command_line.h"
#include "app/run_sequence.h"
#include "base/run_error.h"
#include "check/memory_system.h"
#include "selection/batch_file.h"
#include "selection/section_lookup.h"

namespace nubo::check {
namespace {

const Scenario* scenario = nullptr;
Outcome* outcome = nullptr;
memory::OpenFiles files;
std::optional<std::string> data;  // NUBO.DAT; the batch file is the outcome's
std::vector<std::string> directChunks;

// A handle with a name other than the data file's counts as the batch file. The optional behind it
// must hold a value: openForReading refuses while data is empty, and openForWriting sets the batch
// before it opens.
std::string& bytesOf(platform::FileHandle file) { return files.name(file) == dataFileName ? *data : *outcome->batch; }

std::string text(platform::Bytes bytes) { return std::string(bytes.begin(), bytes.end()); }

// The report of raiseRunError arrives as separate pieces: CR LF, the text,
// CR LF, "module=", the module name, " at address ", segment, ":", offset.
void readErrorReport() {
    for (std::size_t i = 0; i + 1 < directChunks.size(); ++i) {
        if (directChunks[i] != "\r\n") continue;
        const std::string& candidate = directChunks[i + 1];
        // The code itself is not in the report, so it is found by comparing the piece with the
        // text of each code from 1 to 255. A text holding "(ERR=?" is never taken as a match.
        for (std::uint16_t code = 1; code < 256; ++code) {
            platform::Bytes known = runErrorText(code);
            if (candidate != text(known) || candidate.find("(ERR=?") != std::string::npos) continue;
            RecordedError error;
            error.code = code;
            error.text = candidate;
            // The pieces " at address ", "1234", ":" and "0010" give the address "1234:0010". The
            // bound j + 3 keeps all three pieces after the marker in range; the error is recorded
            // even where no marker follows.
            for (std::size_t j = i + 2; j + 3 < directChunks.size(); ++j)
                if (directChunks[j] == " at address ")
                    error.address = directChunks[j + 1] + directChunks[j + 2] + directChunks[j + 3];
            outcome->error = error;
            return;
        }
    }
}

}  // namespace

Outcome simulate(const Scenario& given) {
    Outcome result;
    scenario = &given;
    outcome = &result;
    // A copy, so that createEmpty and writes during the run leave the scenario as it was given.
    data = given.dataFile;
    files.clear();
    directChunks.clear();
    result.exitCode = memory::runToExit();
    // Must come before outcome is cleared, since it stores the error through that pointer.
    readErrorReport();
    scenario = nullptr;
    outcome = nullptr;
    return result;
}

// Only scenario is set here, for readToday and senseKeyGroup. outcome stays null, so the search
// must not reach a platform function that records something.
std::int32_t lookUp(const SelectionBuffer& buffer, const platform::Today& today, bool grph) {
    Scenario given;
    given.today = today;
    given.grph = grph;
    scenario = &given;
    std::int32_t found = findSection(buffer);
    scenario = nullptr;
    return found;
}

}  // namespace nubo::check

namespace nubo::platform {

using check::outcome;
using check::scenario;

StartStatus startUp() { return StartStatus::ok; }
void giveBack() {}
void exitProcess(std::uint8_t code) { memory::unwind(code); }

Bytes commandTail() {
    const std::string& tail = scenario->commandTail;
    // The bytes point into the scenario's own string, and a tail longer than commandTailLimit is
    // cut there.
    return Bytes(reinterpret_cast<const std::uint8_t*>(tail.data()), std::min(tail.size(), commandTailLimit));
}

Today readToday() { return scenario->today; }

std::uint8_t senseKeyGroup(std::uint8_t group) {
    return group == grphKeyGroup && scenario->grph ? grphKeyMask : std::uint8_t{0};
}

OpenResult openForReading(const char* name) {
    // A scenario without a data file fails here until createEmpty has made one.
    if (std::string(name) != dataFileName || !check::data) return {-1, Fault::notFound};
    return {check::files.open(name), Fault::none};
}

Fault createEmpty(const char* name) {
    if (std::string(name) != dataFileName) return Fault::accessDenied;
    check::data = std::string();
    outcome->dataCreated = true;
    return Fault::none;
}

OpenResult openForWriting(const char* name) {
    if (std::string(name) != batchFileName) return {-1, Fault::accessDenied};
    // Opening starts the batch file afresh, so what an earlier opening wrote is dropped.
    outcome->batch = std::string();
    return {check::files.open(name), Fault::none};
}

std::uint32_t fileLength(FileHandle file) { return static_cast<std::uint32_t>(check::bytesOf(file).size()); }

TransferResult readFile(FileHandle file, std::uint8_t* into, std::size_t count) {
    return {check::files.read(file, check::bytesOf(file), into, count), Fault::none};
}

TransferResult writeFile(FileHandle file, const std::uint8_t* from, std::size_t count) {
    check::files.write(file, check::bytesOf(file), from, count);
    return {count, Fault::none};
}

Fault cutFile(FileHandle file) {
    check::files.cut(file, check::bytesOf(file));
    return Fault::none;
}

Fault closeFile(FileHandle file) {
    check::files.close(file);
    return Fault::none;
}

CommandStatus runCommand(Bytes text) {
    // The command is only noted, and reported as run.
    outcome->commands.push_back(check::text(text));
    return CommandStatus::ran;
}

// With both answers false, console.cpp takes its redirected path: lines reach the record as plain
// bytes, with no wrapping at column 80.
bool standardInputIsConsole() { return false; }
bool standardOutputIsConsole() { return false; }
Cursor readCursor() { return Cursor{1, 1, 25}; }
void showCharacter(Bytes character) { outcome->console += check::text(character); }
void showLineBreak(bool) { outcome->console += "\r\n"; }
void placeCursor(std::uint8_t, std::uint8_t) {}

void writeStandardOutput(Bytes bytes) { outcome->console += check::text(bytes); }

void writeDirect(Bytes bytes) {
    outcome->console += check::text(bytes);
    // Kept one piece per call as well, because readErrorReport recognises the report by its
    // separate pieces and could not match them in the joined console text.
    check::directChunks.push_back(check::text(bytes));
}

void prepareDisplay() {}
void lendDisplay() {}
void retakeDisplay() {}
void restoreDisplay() {}
void setLineCount(std::uint8_t) {}
void waitForKey() {}

}  // namespace nubo::platform
