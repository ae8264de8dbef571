/*
 * Plays the core against a system held in memory: the platform functions answer from the current
 * scenario and note the run's effects in the current outcome. simulate sets both, runs to the exit
 * and then collects the error the core has kept. lookUp sets the scenario alone, so it can serve
 * only calls that record nothing. This state is shared by the whole process, so runs must not
 * overlap or nest.
 */
#include "check/model/recording_platform.h"

#include <algorithm>
#include <cstdio>

#include "app/command_line.h"
#include "app/run_sequence.h"
#include "check/model/memory_system.h"
#include "report/run_error.h"
#include "selection/batch_file.h"
#include "selection/section_lookup.h"

namespace nubo::check {
namespace {

const Scenario* scenario = nullptr;
Outcome* outcome = nullptr;
memory::OpenFiles files;
std::optional<std::string> data;  // NUBO.DAT; the batch file is the outcome's

// Any name but the data file's means the batch file. Both optionals are filled before a handle is
// given out, so the dereference holds for an open file.
std::string& bytesOf(platform::FileHandle file) { return files.name(file) == dataFileName ? *data : *outcome->batch; }

std::string text(platform::Bytes bytes) { return std::string(bytes.begin(), bytes.end()); }

// The run's error as the core keeps it, in the form its report shows it.
void takeRunError() {
    RaisedError raised = lastRunError();
    if (raised.code == 0) return;
    // Four digits, a colon, four digits and the terminating zero fill the ten bytes exactly.
    char address[10];
    std::snprintf(address, sizeof address, "%04X:%04X", raised.where.segment, raised.where.offset);
    outcome->error = RecordedError{raised.code, text(runErrorText(raised.code)), address};
}

}  // namespace

Outcome simulate(const Scenario& given) {
    Outcome result;
    scenario = &given;
    outcome = &result;
    // Works on a copy, so a run that creates or changes the file leaves the scenario as it was.
    data = given.dataFile;
    // The exit unwinds past any closing still to be done, so handles from an earlier run may be
    // left.
    files.clear();
    result.exitCode = memory::runToExit();
    // Must come before outcome is cleared, since it writes the error there.
    takeRunError();
    scenario = nullptr;
    outcome = nullptr;
    return result;
}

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
    return Bytes(reinterpret_cast<const std::uint8_t*>(tail.data()), std::min(tail.size(), commandTailLimit));
}

Today readToday() { return scenario->today; }

std::uint8_t senseKeyGroup(std::uint8_t group) {
    return group == grphKeyGroup && scenario->grph ? grphKeyMask : std::uint8_t{0};
}

OpenResult openForReading(const char* name) {
    if (std::string(name) != dataFileName || !check::data) return {-1, Fault::notFound};
    return {check::files.open(name), Fault::none};
}

Fault createEmpty(const char* name) {
    if (std::string(name) != dataFileName || !scenario->dataCreatable) return Fault::accessDenied;
    check::data = std::string();
    outcome->dataCreated = true;
    return Fault::none;
}

OpenResult openForWriting(const char* name) {
    if (std::string(name) != batchFileName) return {-1, Fault::accessDenied};
    // Opening alone empties the batch and makes it present, so a run that writes nothing leaves an
    // empty string, not nullopt.
    outcome->batch = std::string();
    return {check::files.open(name), Fault::none};
}

std::uint32_t fileLength(FileHandle file) {
    if (check::files.name(file) != dataFileName) return static_cast<std::uint32_t>(check::bytesOf(file).size());
    // The size the system reported for the data file, which may differ from its bytes (a /proc file says 0).
    std::uint64_t size = scenario->dataSize && !outcome->dataCreated ? *scenario->dataSize : check::data->size();
    // Clamps instead of wrapping: a reported 5 GiB would otherwise come out as 1 GiB.
    return size > 0xFFFFFFFF ? 0xFFFFFFFFu : static_cast<std::uint32_t>(size);
}

TransferResult readFile(FileHandle file, std::uint8_t* into, std::size_t count) {
    // At the end of the bytes the count falls short, down to 0, without a fault.
    return {check::files.read(file, check::bytesOf(file), into, count), Fault::none};
}

TransferResult writeFile(FileHandle file, const std::uint8_t* from, std::size_t count) {
    check::files.write(file, check::bytesOf(file), from, count);
    return {count, Fault::none};
}

Fault truncateFile(FileHandle file) {
    check::files.truncate(file, check::bytesOf(file));
    return Fault::none;
}

Fault closeFile(FileHandle file) {
    check::files.close(file);
    return Fault::none;
}

CommandStatus runCommand(Bytes text) {
    outcome->commands.push_back(check::text(text));
    return CommandStatus::ran;
}

// The console's text is recorded; the other screen steps are screenless_display.cpp's.
void showCharacter(Bytes character) { outcome->console += check::text(character); }
void showLineBreak(bool) { outcome->console += "\r\n"; }
void writeStandardOutput(Bytes bytes) { outcome->console += check::text(bytes); }
void writeDirect(Bytes bytes) { outcome->console += check::text(bytes); }

}  // namespace nubo::platform
