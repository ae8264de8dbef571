// nubocheck's command line, and that show never writes a file or runs anything.
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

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

Result check(const std::string& arguments, const std::string& folder = ".", const std::string& environment = "") {
    std::string command = "cd '" + folder + "' && " + environment + " " + NUBOCHECK_BINARY + " " + arguments + " 2>&1";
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
        {"", 2, "nubocheck: a command is needed: lint, show, year, next, days, edit or convert"},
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

// Runs nubocheck with a real pseudo-terminal as its standard output.
std::string onTerminal(const std::string& arguments, const std::string& environment) {
    std::string command = environment + " " + NUBOCHECK_BINARY + " " + arguments;
    int terminal = -1;
    pid_t child = ::forkpty(&terminal, nullptr, nullptr, nullptr);
    if (child == 0) {
        ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    std::string out;
    char chunk[4096];
    ssize_t n;
    while ((n = ::read(terminal, chunk, sizeof chunk)) > 0) out.append(chunk, static_cast<std::size_t>(n));
    ::close(terminal);
    ::waitpid(child, nullptr, 0);
    return out;
}

TEST(Cli, ColourAndUtf8OnlyOnATerminal) {
    TempFolder folder;
    folder.write("NUBO.DAT", "t\r\n-MD1225\r\nECHO \x82\xa0\r\n\x1a");
    std::string file = folder / "NUBO.DAT";
    std::string christmas = "\x1b[31m25M\x1b[0m";
    // --color=auto: a terminal, TERM set and not dumb, NO_COLOR unset or empty.
    struct Row {
        const char* how;
        bool terminal;
        bool coloured;
    } rows[] = {
        {"env -u NO_COLOR TERM=xterm", true, true}, {"NO_COLOR= TERM=xterm", true, true},
        {"NO_COLOR=1 TERM=xterm", true, false},     {"env -u NO_COLOR TERM=dumb", true, false},
        {"env -u NO_COLOR -u TERM", true, false},   {"env -u NO_COLOR TERM=xterm", false, false},
        {"NO_COLOR=1 TERM=dumb", false, false},
    };
    for (const Row& row : rows)
        for (const char* colour : {"", "--color=auto ", "--color=always ", "--color=never "}) {
            std::string arguments = std::string("year ") + colour + "2027 " + file;
            std::string out = row.terminal ? onTerminal(arguments, row.how) : check(arguments, ".", row.how).output;
            bool expected =
                std::string(colour) == "--color=always " || (row.coloured && std::string(colour) != "--color=never ");
            EXPECT_EQ(out.find(christmas) != std::string::npos, expected) << row.how << " " << arguments;
            EXPECT_EQ(out.find("\x1b[") != std::string::npos, expected) << row.how << " " << arguments;
            EXPECT_NE(out.find("25M"), std::string::npos);
        }

    std::string utf8 = "ECHO \xe3\x81\x82\\r\\n", escaped = "ECHO \\x82\\xA0\\r\\n";
    std::string show = "show --date 2026-12-25 " + file;
    EXPECT_NE(onTerminal(show, "LC_ALL=C.UTF-8").find(utf8), std::string::npos);
    EXPECT_NE(onTerminal(show, "LC_ALL=C").find(escaped), std::string::npos);
    EXPECT_NE(check(show, folder.path(), "LC_ALL=C.UTF-8").output.find(escaped), std::string::npos);  // a pipe
}

}  // namespace
}  // namespace nubo::check
