// A system that runs NUBO's own core in memory and records what the run did:
// the data file is given as bytes, today and the GRPH key are chosen, no file
// is written and no command is run. nubocheck asks it what nubo would do.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "selection/selection_buffer.h"

namespace nubo::check {

struct Scenario {
    std::optional<std::string> dataFile;    // nullopt: there is no NUBO.DAT
    std::optional<std::uint64_t> dataSize;  // the size the system reports, when not the bytes' count
    bool dataCreatable = true;              // false: a missing NUBO.DAT cannot be created (a dangling link)
    platform::Today today{2026, 12, 21, 1};
    bool grph = false;
    std::string commandTail = "\r";
};

struct RecordedError {
    std::uint16_t code = 0;
    std::string text;     // the Shift-JIS text as reported
    std::string address;  // "SSSS:OOOO"
};

struct Outcome {
    bool dataCreated = false;          // nubo would create an empty NUBO.DAT
    std::optional<std::string> batch;  // NUBO.BAT as the run leaves it; nullopt: never opened
    std::vector<std::string> commands;
    std::string console;                 // standard output, as redirected to a file
    std::optional<RecordedError> error;  // the run-time error reported, if any
    int exitCode = -1;
};

// Runs nubo once on the scenario, through the same core that nubo is built
// from. Never writes a file or starts a process.
Outcome simulate(const Scenario& scenario);

// The core's own section lookup on a loaded buffer, for this day or with GRPH
// held: the position after the chosen key, or 0.
std::int32_t lookUp(const SelectionBuffer& buffer, const platform::Today& today, bool grph);

}  // namespace nubo::check
