// The shared end-to-end table, played against the real nubo binary: real
// files in a temporary folder, the date through faketime, and a recording
// script as the command interpreter.
#include <sys/stat.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "case_table.h"
#include "run_binary.h"

namespace nubo {
namespace {

// Each row of the table becomes one test, which lays the row's files out in a fresh folder, runs
// the program there once and then compares the exit code, the output, the files left behind and
// the commands that were recorded. The records go to a second folder, so they never mix with the
// files that the program works on.
class CaseTableOnBinary : public ::testing::TestWithParam<cases::Case> {};

TEST_P(CaseTableOnBinary, MatchesTheTable) {
    const cases::Case& c = GetParam();
    testing::TempFolder folder;
    testing::TempFolder record;
    if (c.data) folder.write("NUBO.DAT", *c.data);
    if (c.batchBefore) folder.write("NUBO.BAT", *c.batchBefore);
    // The mode changes after the write, because the file has to exist first.
    if (c.batchReadOnly) ::chmod((folder / "NUBO.BAT").c_str(), 0444);

    testing::BinaryOptions options;
    options.args = c.args;
    options.date = c.date;
    options.env["COMSPEC"] = NUBO_RECORDER;
    options.env["NUBO_RECORD"] = record.path();
    if (c.grph) options.env["NUBO_GRPH"] = "1";

    testing::BinaryRun run = testing::runNubo(folder, options);

    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.output, c.output);
    EXPECT_EQ(folder.read("NUBO.BAT"), c.batch);
    if (c.dataAfter) {
        EXPECT_EQ(folder.read("NUBO.DAT"), c.dataAfter);
    }
    for (std::size_t i = 0; i < c.commands.size(); ++i) {
        std::string n = std::to_string(i);
        EXPECT_EQ(record.read(n + ".text"), c.commands[i].text) << "command " << i;
        EXPECT_EQ(record.read(n + ".bat"), c.commands[i].batch) << "command " << i;
    }
    // Records are numbered from 0: with two expected commands, 0.text and 1.text are compared
    // above, and a 2.text here would mean that a third one ran.
    EXPECT_FALSE(record.read(std::to_string(c.commands.size()) + ".text")) << "more commands ran than expected";
}

INSTANTIATE_TEST_SUITE_P(Cases, CaseTableOnBinary, ::testing::ValuesIn(cases::load(NUBO_CASES)),
                         [](const auto& item) { return cases::testName(item.param); });

}  // namespace
}  // namespace nubo
