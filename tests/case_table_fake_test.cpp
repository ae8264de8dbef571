// The shared end-to-end table, played through the fake system.
#include <gtest/gtest.h>

#include "case_table.h"
#include "fake_platform.h"

namespace nubo {
namespace {

// Each row of the table becomes one test, which fills a simulated system with the row's date, key
// state, command tail and files, runs the program on it and then compares what the run left in the
// same object.
class CaseTableOnFake : public ::testing::TestWithParam<cases::Case> {};

TEST_P(CaseTableOnFake, MatchesTheTable) {
    const cases::Case& c = GetParam();
    fake::System system;
    system.today = c.today;
    system.grphGroupKeys = c.grph ? platform::grphKeyMask : 0;
    std::string tail;
    // Single spaces join the arguments: -E and X give "-E X\r", and no arguments give "\r" alone.
    for (const std::string& a : c.args) tail += (tail.empty() ? "" : " ") + a;
    system.commandTail = tail + "\r";
    if (c.data) system.files["NUBO.DAT"].bytes = *c.data;
    if (c.batchBefore) system.files["NUBO.BAT"] = fake::File{*c.batchBefore, c.batchReadOnly};

    fake::run(system);

    EXPECT_EQ(system.exitCode, c.exitCode);
    EXPECT_EQ(system.output, c.output);
    EXPECT_EQ(system.file("NUBO.BAT"), c.batch);
    if (c.dataAfter) {
        EXPECT_EQ(system.file("NUBO.DAT"), c.dataAfter);
    }
    // A different count ends the test here, since the loop below indexes both lists up to the
    // expected size.
    ASSERT_EQ(system.commands.size(), c.commands.size());
    for (std::size_t i = 0; i < c.commands.size(); ++i) {
        EXPECT_EQ(system.commands[i].text, c.commands[i].text) << "command " << i;
        EXPECT_EQ(system.commands[i].batchOnDisk, c.commands[i].batch) << "command " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CaseTableOnFake, ::testing::ValuesIn(cases::load(NUBO_CASES)),
                         [](const auto& item) { return cases::testName(item.param); });

}  // namespace
}  // namespace nubo
