// The year view against golden files: the bundled example in 2027, and a small
// file in the leap year 2028 with month-week, leap-day, failing and empty days.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "check/model/year_view.h"
#include "file_bytes.h"

namespace nubo::check {
namespace {

// Set NUBOCHECK_UPDATE_GOLDEN=1 to write the golden files anew (then review the diff).
void expectGolden(const std::string& name, const std::string& shown) {
    std::string path = std::string(NUBOCHECK_GOLDEN) + "/" + name;
    if (std::getenv("NUBOCHECK_UPDATE_GOLDEN") != nullptr) std::ofstream(path, std::ios::binary) << shown;
    EXPECT_EQ(shown, testing::fileBytes(path)) << "golden file " << path;
}

const std::string leapYearData =
    "t\r\n-MD0229\r\nECHO leap day\r\n\x1a\r\n-MW0253\r\nECHO fifth Tuesday of February\r\n\x1a\r\n"
    "-MW1111\r\nECHO first Monday of November\r\n-D0\r\nECHO Sunday, and no end mark\r\n";

TEST(Year, ExampleIn2027) {
    expectGolden("year-2027-example.txt", yearView(testing::fileBytes(NUBOCHECK_EXAMPLE).value(), 2027, false));
}

TEST(Year, LeapYearWithFailingAndEmptyDays) { expectGolden("year-2028-leap.txt", yearView(leapYearData, 2028, false)); }

TEST(Year, ColourOnlyAddsEscapes) {
    std::string data = testing::fileBytes(NUBOCHECK_EXAMPLE).value();
    std::string coloured = yearView(data, 2027, true);
    EXPECT_NE(coloured.find("\x1b[31m25M\x1b[0m"), std::string::npos);  // Christmas, a month-day section
    EXPECT_EQ(std::regex_replace(coloured, std::regex("\x1b\\[[0-9;]*m"), ""), yearView(data, 2027, false));
    EXPECT_NE(coloured.find("\x1b[31mM  month-day  \x1b[0m -MD1225 (line 2, 1 day)\n"),
              std::string::npos);  // the legend
}

TEST(Year, TodayReversedWhenColoured) {
    std::string data = testing::fileBytes(NUBOCHECK_EXAMPLE).value();
    std::string today = yearView(data, 2027, true, Date{2027, 12, 25});
    EXPECT_NE(today.find("\x1b[31;7m25M\x1b[0m"), std::string::npos);
    EXPECT_NE(today.find("\x1b[7mtoday\x1b[0m: 2027-12-25\n"), std::string::npos);
    EXPECT_EQ(today.find(";7m", today.find(";7m") + 1), std::string::npos);  // one day only
    EXPECT_EQ(yearView(data, 2027, true, Date{2026, 12, 25}), yearView(data, 2027, true));
    EXPECT_EQ(yearView(data, 2027, false, Date{2027, 12, 25}), yearView(data, 2027, false));
}

TEST(Year, ShortFile) { EXPECT_NE(yearView("ab", 2027, false).find("fewer than 3 bytes"), std::string::npos); }

}  // namespace
}  // namespace nubo::check
