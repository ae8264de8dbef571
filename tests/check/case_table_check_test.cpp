// The shared end-to-end table, played through nubocheck's recording system:
// each case's NUBO.BAT, commands, console bytes and exit code are what
// nubocheck show says. (A read-only NUBO.BAT needs a real disk; it is played
// by the binary runner only.)
#include <gtest/gtest.h>

#include "case_table.h"
#include "check/commands/show.h"

namespace nubo::check {
namespace {

std::string commandTail(const std::vector<std::string>& args) {
    std::string tail;
    for (std::size_t i = 0; i < args.size(); ++i) tail += (i == 0 ? "" : " ") + args[i];
    return tail + "\r";
}

class CaseTableOnCheck : public ::testing::TestWithParam<cases::Case> {};

TEST_P(CaseTableOnCheck, ShowSaysWhatTheTableSays) {
    const cases::Case& c = GetParam();
    if (c.batchReadOnly) GTEST_SKIP() << "needs a real read-only NUBO.BAT";
    ShowRequest request;
    request.data = c.data;
    request.date = *parseDate(c.date);
    request.grph = c.grph;
    request.commandTail = commandTail(c.args);
    Preview p = preview(request);
    // A run that never opens NUBO.BAT leaves the old one as it was.
    EXPECT_EQ(p.outcome.batch ? p.outcome.batch : c.batchBefore, c.batch);
    EXPECT_EQ(p.outcome.dataCreated, !c.data.has_value());
    EXPECT_EQ(p.outcome.console, c.output);
    EXPECT_EQ(p.outcome.exitCode, c.exitCode);
    std::vector<std::string> expected;
    for (const cases::Command& command : c.commands) expected.push_back(command.text);
    EXPECT_EQ(p.outcome.commands, expected);
    if (p.choice.start != 0) {
        EXPECT_TRUE(p.accountAgrees);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CaseTableOnCheck, ::testing::ValuesIn(cases::load(NUBO_CASES)),
                         [](const ::testing::TestParamInfo<cases::Case>& row) { return cases::testName(row.param); });

}  // namespace
}  // namespace nubo::check
