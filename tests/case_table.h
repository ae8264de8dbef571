// The end-to-end cases, kept as data in cases/cases.json so that every build
// of NUBO (Linux, Windows, PC-98) plays the same table.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace nubo::cases {

struct Command {
    std::string text;
    std::optional<std::string> batch;  // NUBO.BAT while it ran; nullopt: absent
};

struct Case {
    std::string name;
    std::string date;  // YYYY-MM-DD
    platform::Today today;
    bool grph = false;
    std::vector<std::string> args;
    std::optional<std::string> data;  // nullopt: no NUBO.DAT
    std::optional<std::string> batchBefore;
    bool batchReadOnly = false;
    std::optional<std::string> batch;      // expected afterwards; nullopt: absent
    std::optional<std::string> dataAfter;  // expected when given
    std::string output;
    std::vector<Command> commands;
    int exitCode = 0;
};

std::vector<Case> load(const std::string& path);

// The cases' names, for naming parameterized tests.
std::string testName(const Case& c);

// Shows a case by its name in test output.
void PrintTo(const Case& c, std::ostream* out);

}  // namespace nubo::cases
