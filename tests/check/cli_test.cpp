// nubocheck's command line, and that show never writes a file or runs anything.
#include <sys/wait.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "run_binary.h"

namespace nubo::check {
namespace {

using testing::TempFolder;

struct Result {
    int exitCode;
    std::string output;
};

Result check(const std::string& arguments, const std::string& folder = ".") {
    std::string command = "cd '" + folder + "' && " + NUBOCHECK_BINARY + " " + arguments + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    Result result{-1, ""};
    char chunk[4096];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) result.output.append(chunk, n);
    int status = ::pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

TEST(Cli, HelpVersionAndUsageErrors) {
    struct Row {
        const char* arguments;
        int exitCode;
        const char* says;
    } rows[] = {
        {"--help", 0, "usage: nubocheck lint [FILE]"},
        {"show --help", 0, "--date YYYY-MM-DD"},
        {"--version", 0, "nubocheck 1.02\n"},
        {"", 2, "nubocheck: a command is needed: lint, show or year"},
        {"check", 2, "nubocheck: unknown command check"},
        {"show --date 2026-13-01", 2, "nubocheck: show: not a date: 2026-13-01 (YYYY-MM-DD)"},
        {"show --date 2027-02-29", 2, "not a date: 2027-02-29"},
        {"show --date", 2, "show: --date needs YYYY-MM-DD"},
        {"show --colour", 2, "show: unknown option --colour"},
        {"show A B", 2, "show: one file at most"},
        {"lint A B", 2, "lint: one file at most"},
        {"lint -x", 2, "lint: unknown option -x"},
        {"year 0", 2, "year: the year lies from 1 to 9999"},
        {"year 2027 A B", 2, "year: too many arguments"},
        {"lint /", 2, "nubocheck: /: not a plain file"},
    };
    for (const Row& row : rows) {
        Result r = check(row.arguments);
        EXPECT_EQ(r.exitCode, row.exitCode) << row.arguments;
        EXPECT_NE(r.output.find(row.says), std::string::npos) << row.arguments << "\n" << r.output;
    }
}

TEST(Cli, LintExitCodes) {
    TempFolder folder;
    folder.write("good.dat", "t\r\n-E\r\nx\r\n\x1a");
    folder.write("warned.dat", "t\r\n-md1225\r\n-E\r\nx\r\n\x1a");
    folder.write("bad.dat", "t\r\n-E\r\nx\r\n");
    EXPECT_EQ(check("lint good.dat", folder.path()).exitCode, 0);
    Result warned = check("lint warned.dat", folder.path());
    EXPECT_EQ(warned.exitCode, 0);
    EXPECT_EQ(warned.output.rfind("warned.dat:2:1: warning: ", 0), 0u) << warned.output;
    Result bad = check("lint bad.dat", folder.path());
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_EQ(bad.output.rfind("bad.dat:2:1: error: ", 0), 0u) << bad.output;
    Result missing = check("lint", folder.path());  // NUBO.DAT by default
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.output.rfind("NUBO.DAT: error: no such file", 0), 0u) << missing.output;
}

TEST(Cli, ShowWritesNothingAndRunsNothing) {
    TempFolder folder;
    Result missing = check("show --date 2026-12-21", folder.path());
    EXPECT_EQ(missing.exitCode, 0);
    EXPECT_NE(missing.output.find("there is no data file: nubo creates it empty"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(folder / "NUBO.DAT"));  // nubo would create it; show does not

    folder.write("NUBO.DAT", "t\r\n-E\r\n-S touch ran.txt\r\nECHO x\r\n\x1a");
    folder.write("NUBO.BAT", "old\r\n");
    Result shown = check("show --date 2026-12-21 -E", folder.path());
    EXPECT_EQ(shown.exitCode, 0);
    EXPECT_NE(shown.output.find("  run    line 3     touch ran.txt\n"), std::string::npos) << shown.output;
    EXPECT_NE(shown.output.find("  write  line 4     ECHO x\\r\\n\n"), std::string::npos) << shown.output;
    EXPECT_FALSE(std::filesystem::exists(folder / "ran.txt"));
    EXPECT_EQ(folder.read("NUBO.BAT"), "old\r\n");
}

TEST(Cli, ShiftJisIsEscapedUnlessAskedForUtf8) {
    TempFolder folder;
    folder.write("NUBO.DAT", "t\r\n-E\r\nECHO \x82\xa0\r\n\x1a");
    EXPECT_NE(check("show --date 2026-12-21", folder.path()).output.find("ECHO \\x82\\xA0\\r\\n"), std::string::npos);
    EXPECT_NE(check("show --utf8 --date 2026-12-21", folder.path()).output.find("ECHO \xe3\x81\x82\\r\\n"),
              std::string::npos);
}

}  // namespace
}  // namespace nubo::check
