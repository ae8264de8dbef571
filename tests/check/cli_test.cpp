// nubocheck's command line, and that show never writes a file or runs anything.
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "pseudo_terminal.h"
#include "run_binary.h"
#include "run_nubocheck.h"

namespace nubo::check {
namespace {

using testing::TempFolder;

using Environment = std::map<std::string, std::string>;

// nubocheck's exit code and what it wrote to standard output and standard
// error, run in the folder with these arguments.
testing::BinaryRun check(const TempFolder& folder, const std::vector<std::string>& arguments,
                         const Environment& environment = {}, const std::vector<std::string>& unset = {}) {
    // The arguments go to runNubocheck by themselves; onTerminal, which builds its own command
    // line, puts them into options.args instead.
    testing::BinaryOptions options;
    options.env = environment;
    options.unsetEnv = unset;
    return runNubocheck(folder, arguments, options);
}

// Each row's arguments are split into words and run in one empty folder. The output only has to
// contain the row's text somewhere, so a row can give just the telling part of a message. Help and
// version end with 0, usage errors with 2.
TEST(Cli, HelpVersionAndUsageErrors) {
    struct Row {
        const char* arguments;
        int exitCode;
        const char* says;
    } rows[] = {
        {"--help", 0, "usage: nubocheck lint [--json] [FILE]"},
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
        {"year abc", 2, "nubocheck: year: abc is not a year (1 to 9999)"},
        {"year 20x7 NUBO.DAT", 2, "nubocheck: year: 20x7 is not a year (1 to 9999)"},
        {"lint --jsn", 2, "lint: unknown option --jsn"},
    };
    TempFolder folder;
    for (const Row& row : rows) {
        testing::BinaryRun r = check(folder, words(row.arguments));
        EXPECT_EQ(r.exitCode, row.exitCode) << row.arguments;
        EXPECT_NE(r.output.find(row.says), std::string::npos) << row.arguments << "\n" << r.output;
    }
}

// Every command answers --help with its own usage line and options, wherever
// --help stands, and reads its options in any order with its operands.
TEST(Cli, EachCommandsHelpAndOptionOrder) {
    struct Row {
        const char* arguments;
        const char* begins;
        const char* says;
    } rows[] = {
        {"lint --help", "usage: nubocheck lint [--json] [FILE]\n\n", "--json"},
        {"show NUBO.DAT -h", "usage: nubocheck show ", "--date YYYY-MM-DD"},
        {"year --help", "usage: nubocheck year ", "--html"},
        {"next --help", "usage: nubocheck next ", "-n N"},
        {"days --help", "usage: nubocheck days ", "--color=WHEN"},
        {"edit --help", "usage: nubocheck edit ", "--no-terminal"},
        {"convert --to-dat --help", "usage: nubocheck convert ", "--to-utf8"},
    };
    TempFolder folder;
    for (const Row& row : rows) {
        testing::BinaryRun r = check(folder, words(row.arguments));
        EXPECT_EQ(r.exitCode, 0) << row.arguments;
        // rfind from position 0 can match only at the very start, so this tests a prefix; find
        // would also accept a usage line further down.
        EXPECT_EQ(r.output.rfind(row.begins, 0), 0u) << row.arguments << "\n" << r.output;
        EXPECT_NE(r.output.find(row.says), std::string::npos) << row.arguments << "\n" << r.output;
        // This phrase belongs to the general help, so a command that answers with that instead of
        // its own help fails here.
        EXPECT_EQ(r.output.find("see what NUBO will do"), std::string::npos) << row.arguments << ": the whole help";
    }
    // The data has no closing \x1a, which is what makes lint report an error and end with 1.
    folder.write("bad.dat", "t\r\n-E\r\nx\r\n");
    testing::BinaryRun after = check(folder, {"lint", "bad.dat", "--json"});
    EXPECT_EQ(after.exitCode, 1);
    EXPECT_EQ(after.output.rfind("[\n  {\"file\": \"bad.dat\"", 0), 0u) << after.output;
    // The date is joined to its option by an equals sign here, and -E is not refused as an unknown
    // option but becomes nubo's command line, quoted in the heading.
    testing::BinaryRun dated = check(folder, {"show", "bad.dat", "--date=2026-12-21", "-E"});
    EXPECT_EQ(dated.output.rfind("bad.dat on 2026-12-21 (Monday), GRPH not held, command line \"-E\"\n", 0), 0u)
        << dated.output;
}

TEST(Cli, LintExitCodes) {
    TempFolder folder;
    folder.write("good.dat", "t\r\n-E\r\nx\r\n\x1a");
    folder.write("warned.dat", "t\r\n-md1225\r\n-E\r\nx\r\n\x1a");
    folder.write("bad.dat", "t\r\n-E\r\nx\r\n");
    EXPECT_EQ(check(folder, {"lint", "good.dat"}).exitCode, 0);
    testing::BinaryRun warned = check(folder, {"lint", "warned.dat"});
    EXPECT_EQ(warned.exitCode, 0);
    EXPECT_EQ(warned.output.rfind("warned.dat:2:1: warning: ", 0), 0u) << warned.output;
    testing::BinaryRun bad = check(folder, {"lint", "bad.dat"});
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_EQ(bad.output.rfind("bad.dat:2:1: error: ", 0), 0u) << bad.output;
    testing::BinaryRun missing = check(folder, {"lint"});  // NUBO.DAT by default
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.output.rfind("NUBO.DAT: error: no such file: nubo would create it", 0), 0u) << missing.output;
    // The output must be JSON and nothing else: any other text beside the array would make parse
    // throw and fail the test.
    nlohmann::json json = nlohmann::json::parse(check(folder, {"lint", "--json", "bad.dat"}).output);
    EXPECT_EQ(json[0]["file"], "bad.dat");
    EXPECT_EQ(json[0]["code"], "runs-into-end");
}

// A file named on the command line is that file, in every subcommand; only
// the NUBO.DAT that nubo itself would look for is reported as nubo sees it.
TEST(Cli, MissingFile) {
    TempFolder folder;
    for (const char* arguments :
         {"lint none.dat", "show none.dat", "year 2027 none.dat", "lint NUBO.DAT", "show --json NUBO.DAT"}) {
        testing::BinaryRun r = check(folder, words(arguments));
        EXPECT_EQ(r.exitCode, 2) << arguments;
        // The expected name follows from the arguments: "year 2027 none.dat" contains "none" and
        // expects none.dat, while "lint NUBO.DAT" does not and expects NUBO.DAT.
        std::string name = std::string(arguments).find("none") != std::string::npos ? "none.dat" : "NUBO.DAT";
        EXPECT_EQ(r.output, "nubocheck: " + name + ": no such file\n") << arguments;
    }
    // A single word after year could be a year or a file, so when it is neither, the message has
    // to answer both readings.
    EXPECT_NE(check(folder, {"year", "none.dat"})
                  .output.find("none.dat is not a year (1 to 9999), and there is no "
                               "file of that name"),
              std::string::npos);
    // With no file named, year falls back to NUBO.DAT as lint does, but it has nothing to show
    // without one and ends with 2, where lint reports a finding and ends with 1.
    testing::BinaryRun year = check(folder, {"year", "2027"});
    EXPECT_EQ(year.exitCode, 2);
    EXPECT_EQ(year.output, "nubocheck: NUBO.DAT: no such file\n");
    // gone.dat is never created, so the link itself exists but leads nowhere, which must be told
    // apart from a name that is not there at all.
    std::filesystem::create_symlink("gone.dat", folder / "link.dat");
    EXPECT_EQ(check(folder, {"lint", "link.dat"}).output,
              "nubocheck: link.dat: a symbolic link to a file that does not exist\n");
    // The same dangling link under the default name is a finding about nubo's own runs, hence exit
    // code 1 and the longer message.
    std::filesystem::create_symlink("gone.dat", folder / "NUBO.DAT");
    testing::BinaryRun nubos = check(folder, {"lint"});
    EXPECT_EQ(nubos.exitCode, 1);
    EXPECT_EQ(
        nubos.output,
        "NUBO.DAT: error: a symbolic link to a file that does not exist: nubo cannot create it, so every run ends "
        "with run-time error 75; remove the link, or create the file it leads to\n");
}

// Output that cannot be written is an error, as in every Unix tool.
TEST(Cli, WriteError) {
    TempFolder folder;
    folder.write("bad.dat", "t\r\n-E\r\nx\r\n");
    folder.write("good.dat", "t\r\n-E\r\nx\r\n\x1a");
    // /dev/full opens normally but fails each write with "No space left on device". A closed
    // descriptor 1 fails with "Bad file descriptor" instead, so the two cases expect different
    // messages.
    const std::function<void()> full = [] { ::dup2(::open("/dev/full", O_WRONLY), 1); };
    const std::function<void()> closed = [] { ::close(1); };
    struct Row {
        const char* arguments;
        const std::function<void()>* output;
        int exitCode;
        const char* says;
    } rows[] = {
        {"lint bad.dat", &full, 2, "nubocheck: write error: No space left on device\n"},
        {"show good.dat", &full, 2, "nubocheck: write error: No space left on device\n"},
        {"--help", &full, 2, "nubocheck: write error: No space left on device\n"},
        {"year 2027 good.dat", &closed, 2, "nubocheck: write error: Bad file descriptor\n"},
        {"lint good.dat", &closed, 0, ""},  // nothing to write
    };
    for (const Row& row : rows) {
        testing::BinaryOptions options;
        options.args = words(row.arguments);
        // The order matters: descriptor 2 must be copied from 1 before the row's function replaces
        // or closes 1. The other way round, the error message would go to the same dead end as the
        // output and the test would see nothing.
        options.beforeStart = [&row] {
            ::dup2(1, 2);  // the errors go where the output was meant to go
            (*row.output)();
        };
        testing::BinaryRun r = testing::runProgram(folder, NUBOCHECK_BINARY, options);
        EXPECT_EQ(r.exitCode, row.exitCode) << row.arguments;
        EXPECT_EQ(r.output, row.says) << row.arguments;
    }
}

// nubocheck reads what nubo reads and a little more, whatever the file's size.
TEST(Cli, LargeFileInBoundedMemory) {
    TempFolder folder;
    std::string big = "t\r\n-E\r\nx\r\n\x1a";
    // The 11 bytes of data are padded with newlines to 20971520 bytes, all of them behind the
    // \x1a.
    big.resize(20 * 1024 * 1024, '\n');
    folder.write("big.dat", big);
    std::vector<std::string> argv = {"/usr/bin/time", "-f", "rss %M", NUBOCHECK_BINARY, "lint", "big.dat"};
    testing::BinaryOptions options;
    // time writes its "rss" line to standard error, so that has to be joined to the output that
    // the test searches.
    options.errorsToOutput = true;
    testing::BinaryRun r = testing::runProcess(folder, argv, testing::cleanEnvironment(options), options);
    // 20971520 - 20961280 = 10240, so everything after the first 10240 bytes is reported as taking
    // no part.
    EXPECT_NE(r.output.find("from here on (20961280 bytes) nothing takes part"), std::string::npos) << r.output;
    // The last match is wanted, because time prints its figure after the program has ended.
    std::size_t rss = r.output.rfind("rss ");
    // Without this stop, npos + 4 would wrap round to 3 and the number would be read from some
    // other part of the output.
    ASSERT_NE(rss, std::string::npos) << r.output;
    // Reading it whole took 25 times its size.
    EXPECT_LT(std::stol(r.output.substr(rss + 4)), 200 * 1024) << "kilobytes";
}

TEST(Cli, ShowWritesNothingAndRunsNothing) {
    TempFolder folder;
    testing::BinaryRun missing = check(folder, {"show", "--date", "2026-12-21"});
    EXPECT_EQ(missing.exitCode, 0);
    EXPECT_NE(missing.output.find("there is no data file: nubo creates it empty"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(folder / "NUBO.DAT"));  // nubo would create it; show does not

    // One line is to be run at once and one is meant for NUBO.BAT. A show that acted on them would
    // leave ran.txt behind or replace the old batch text, so both are checked after the listing.
    folder.write("NUBO.DAT", "t\r\n-E\r\n-S touch ran.txt\r\nECHO x\r\n\x1a");
    folder.write("NUBO.BAT", "old\r\n");
    testing::BinaryRun shown = check(folder, {"show", "--date", "2026-12-21", "-E"});
    EXPECT_EQ(shown.exitCode, 0);
    EXPECT_NE(shown.output.find("  run    line 3     touch ran.txt\n"), std::string::npos) << shown.output;
    // The line end appears as the visible characters \r\n, followed by the listing's own newline.
    EXPECT_NE(shown.output.find("  write  line 4     ECHO x\\r\\n\n"), std::string::npos) << shown.output;
    EXPECT_FALSE(std::filesystem::exists(folder / "ran.txt"));
    EXPECT_EQ(folder.read("NUBO.BAT"), "old\r\n");
}

// The file name is text in the system's character set, not bytes of the data.
TEST(Cli, ShowJsonCarriesTheFileName) {
    TempFolder folder;
    // These bytes are the UTF-8 form of U+65E5 and U+672C. They must come back from the JSON as
    // those two characters, not as byte escapes such as the data gets.
    folder.write("\xE6\x97\xA5\xE6\x9C\xAC.dat", "t\r\n-E\r\nx\r\n\x1a");
    testing::BinaryRun r = check(folder, {"show", "--json", "\xE6\x97\xA5\xE6\x9C\xAC.dat"});
    EXPECT_EQ(nlohmann::json::parse(r.output)["file"], "\u65e5\u672c.dat");
}

TEST(Cli, ShiftJisIsEscapedUnlessAskedForUtf8) {
    TempFolder folder;
    // 82 A0 is one Shift_JIS character, U+3042, whose UTF-8 form is E3 81 82. By default its two
    // bytes are shown as escapes, and --utf8 shows the converted character.
    folder.write("NUBO.DAT", "t\r\n-E\r\nECHO \x82\xa0\r\n\x1a");
    EXPECT_NE(check(folder, {"show", "--date", "2026-12-21"}).output.find("ECHO \\x82\\xA0\\r\\n"), std::string::npos);
    EXPECT_NE(check(folder, {"show", "--utf8", "--date", "2026-12-21"}).output.find("ECHO \xe3\x81\x82\\r\\n"),
              std::string::npos);
}

// nubocheck with a real pseudo-terminal as its standard output: all it wrote.
std::string onTerminal(const TempFolder& folder, const std::vector<std::string>& arguments,
                       const Environment& environment, const std::vector<std::string>& unset = {}) {
    testing::BinaryOptions options;
    options.args = arguments;
    options.env = environment;
    options.unsetEnv = unset;
    testing::PseudoTerminal terminal(folder.path(), testing::commandLine(NUBOCHECK_BINARY, options),
                                     testing::environmentFor(options), {});
    // The program has to end before its output is taken, or the tail of it could be missing.
    terminal.finish();
    return terminal.output;
}

// Seven environments are each played with four forms of the colour option, 28 runs in all, and
// after that the locale's effect on Shift_JIS text is tried with lint and show.
TEST(Cli, ColourAndUtf8OnlyOnATerminal) {
    TempFolder folder;
    folder.write("NUBO.DAT", "t\r\n-MD1225\r\nECHO \x82\xa0\r\n\x1a");
    std::string file = folder / "NUBO.DAT";
    // The 25th of December as the year view prints it for -MD1225, between the sequences for red
    // and for reset.
    std::string christmas = "\x1b[31m25M\x1b[0m";
    // --color=auto: a terminal, TERM set and not dumb, NO_COLOR unset or empty.
    struct Row {
        // An empty NO_COLOR and an absent one are separate cases, so variables to set and
        // variables to remove need a list each.
        Environment set;
        std::vector<std::string> unset;
        bool terminal;
        bool coloured;
    } rows[] = {
        {{{"TERM", "xterm"}}, {"NO_COLOR"}, true, true},
        {{{"NO_COLOR", ""}, {"TERM", "xterm"}}, {}, true, true},
        {{{"NO_COLOR", "1"}, {"TERM", "xterm"}}, {}, true, false},
        {{{"TERM", "dumb"}}, {"NO_COLOR"}, true, false},
        {{}, {"NO_COLOR", "TERM"}, true, false},
        {{{"TERM", "xterm"}}, {"NO_COLOR"}, false, false},
        {{{"NO_COLOR", "1"}, {"TERM", "dumb"}}, {}, false, false},
    };
    for (const Row& row : rows)
        for (std::string colour : {"", "--color=auto", "--color=always", "--color=never"}) {
            std::vector<std::string> arguments = {"year", "2001", file};  // never this year: no day reversed
            // The option goes in right behind "year", as in "year --color=never 2001 FILE". The
            // empty string stands for giving no option and must not become an empty argument.
            if (!colour.empty()) arguments.insert(arguments.begin() + 1, colour);
            std::string out = row.terminal ? onTerminal(folder, arguments, row.set, row.unset)
                                           : check(folder, arguments, row.set, row.unset).output;
            // always and never override the environment; auto and no option leave it to the row.
            // In row 2, a terminal with NO_COLOR=1, only --color=always gives colour.
            bool expected = colour == "--color=always" || (row.coloured && colour != "--color=never");
            std::string how = "row " + std::to_string(&row - rows) + " " + colour;
            EXPECT_EQ(out.find(christmas) != std::string::npos, expected) << how;
            // This looks for escape sequences of every kind, so a plain run may not contain even
            // one outside the 25th.
            EXPECT_EQ(out.find("\x1b[") != std::string::npos, expected) << how;
            EXPECT_NE(out.find("25M"), std::string::npos) << how;
        }

    const std::vector<std::string> lint = {"lint", file};
    // lint needs a faulty record to quote. This one begins with an apostrophe itself, so the
    // expected text has two in a row: the message's opening quote and the record's own.
    folder.write("NUBO.DAT", "t\r\n-E\r\n '\x82\xa0\r\n\x1a");
    // LC_ALL overrides the other locale variables, so setting it alone decides whether the record
    // is shown as UTF-8 or as escapes.
    EXPECT_NE(onTerminal(folder, lint, {{"LC_ALL", "C.UTF-8"}}).find("record ''\xe3\x81\x82' (section of -E"),
              std::string::npos);
    EXPECT_NE(onTerminal(folder, lint, {{"LC_ALL", "C"}}).find("record ''\\x82\\xA0' (section of -E"),
              std::string::npos);
    // A UTF-8 locale that is named but not installed, the same for nubo's terminal.
    EXPECT_NE(onTerminal(folder, lint, {{"LC_ALL", "xx_XX.UTF-8"}}).find("''\xe3\x81\x82'"), std::string::npos);
    // show is asked about 25 December below, so the data needs its -MD1225 section back for the
    // ECHO line to be listed.
    folder.write("NUBO.DAT", "t\r\n-MD1225\r\nECHO \x82\xa0\r\n\x1a");

    std::string utf8 = "ECHO \xe3\x81\x82\\r\\n", escaped = "ECHO \\x82\\xA0\\r\\n";
    const std::vector<std::string> show = {"show", "--date", "2026-12-25", file};
    EXPECT_NE(onTerminal(folder, show, {{"LC_ALL", "C.UTF-8"}}).find(utf8), std::string::npos);
    EXPECT_NE(onTerminal(folder, show, {{"LC_ALL", "C"}}).find(escaped), std::string::npos);
    // The locale counts only on a terminal: the same C.UTF-8 that gave converted text above gives
    // escapes here.
    EXPECT_NE(check(folder, show, {{"LC_ALL", "C.UTF-8"}}).output.find(escaped), std::string::npos);  // a pipe
}

}  // namespace
}  // namespace nubo::check
