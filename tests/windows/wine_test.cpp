// nubo.exe under Wine, for what is particular to Windows: the real cmd.exe
// runs the "-S" lines and then the batch file NUBO wrote; ComSpec is looked
// up as Windows does; the command tail is the raw command line.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pseudo_terminal.h"
#include "run_binary.h"
#include "texts.h"

namespace nubo {
namespace {

using testing::BinaryOptions;
using testing::runNubo;
using testing::runWindowsCommand;
using testing::TempFolder;
using testing::windowsPath;

const std::string report5Command = texts::report(texts::error5, "0004:0340");
const std::string report75Batch = texts::report(texts::error75, "0003:0210");

// 該当。 in Shift-JIS: a lead byte of 81h is one that code page 1252 lacks.
const std::string shiftJis = "\x8A\x59\x93\x96\x81\x42";

// "-S" lines through the real cmd.exe while the old NUBO.BAT is still on disk,
// then the NUBO.BAT they leave run by cmd.exe itself, with either header.
TEST(WineRoundTrip, CommandsRunThenTheBatchFileRuns) {
    const std::string data =
        "title\r\n-E\r\n"
        "-S echo first> first.txt\r\n"
        "-S copy NUBO.BAT seen.txt> NUL\r\n"
        "ECHO from the batch " +
        shiftJis +
        "\r\n"
        "-S echo " +
        shiftJis +
        "> sjis.txt\r\n"
        "IF EXIST first.txt ECHO first.txt is there\r\n"
        "  -S   echo indented>> first.txt\r\n"
        "-E\r\nECHO never\r\n\x1a";
    const std::string batchOutput = "from the batch " + shiftJis + "\r\nfirst.txt is there\r\n";
    struct Row {
        std::string option;
        std::string header;
    } rows[] = {{"-@", "@ECHO OFF"}, {"-E", "ECHO OFF"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.option);
        TempFolder folder;
        folder.write("NUBO.DAT", data);
        folder.write("NUBO.BAT", "old\r\n");
        BinaryOptions options;
        options.args = {row.option};  // ComSpec as Wine's registry has it: its cmd.exe
        auto run = runNubo(folder, options);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.output, texts::banner);
        EXPECT_EQ(folder.read("first.txt"), "first\r\nindented\r\n");
        EXPECT_EQ(folder.read("seen.txt"), "old\r\n");
        EXPECT_EQ(folder.read("sjis.txt"), shiftJis + "\r\n");
        std::string batch = row.header + "\r\n\r\nECHO from the batch " + shiftJis +
                            "\r\nIF EXIST first.txt ECHO first.txt is there\r\n";
        ASSERT_EQ(folder.read("NUBO.BAT"), batch);

        auto ran = runWindowsCommand(folder, "NUBO.BAT");
        EXPECT_EQ(ran.exitCode, 0);
        if (row.option == "-@") {
            EXPECT_EQ(ran.output, batchOutput);
        } else {
            // ECHO OFF shows itself after the prompt, then echo is off.
            std::string prompt = windowsPath(folder.path()) + ">ECHO OFF";
            std::size_t at = ran.output.find(prompt);
            ASSERT_NE(at, std::string::npos) << ran.output;
            std::size_t next = ran.output.find("\r\n", at);
            ASSERT_NE(next, std::string::npos) << ran.output;
            EXPECT_EQ(ran.output.substr(next + 2), batchOutput);
        }
    }
}

// ComSpec names the interpreter in any case; without it the system's cmd.exe
// stands in; one that cannot start raises error 5.
TEST(WineBinary, ComspecIsLookedUpAsWindowsDoes) {
    TempFolder folder;
    folder.write("NUBO.DAT", "t\r\n-E\r\n-S echo hi> hi.txt\r\nnext\r\n\x1a");
    struct Row {
        std::map<std::string, std::string> env;
        std::vector<std::string> unset;
        std::optional<std::string> hi;
        std::string output;
        std::string batch;
    } rows[] = {
        {{}, {"COMSPEC"}, "hi\r\n", texts::banner, "\r\nnext\r\n"},
        {{{"comspec", "C:\\windows\\system32\\cmd.exe"}}, {}, "hi\r\n", texts::banner, "\r\nnext\r\n"},
        {{{"comspec", folder / "no-such-interpreter.exe"}}, {}, std::nullopt, texts::banner + report5Command, "\r\n"},
        {{{"ComSpec", folder.path()}}, {}, std::nullopt, texts::banner + report5Command, "\r\n"},  // a folder
    };
    for (const Row& row : rows) {
        std::filesystem::remove(folder / "hi.txt");
        BinaryOptions options;
        options.env = row.env;
        options.unsetEnv = row.unset;
        auto run = runNubo(folder, options);
        EXPECT_EQ(run.output, row.output);
        EXPECT_EQ(folder.read("hi.txt"), row.hi);
        EXPECT_EQ(folder.read("NUBO.BAT"), row.batch);
        EXPECT_EQ(run.exitCode, 0);
    }
}

// The command tail is the command line after the program's name, as it
// was typed: quotes stay in it.
TEST(WineBinary, CommandTailIsTheRawCommandLine) {
    TempFolder folder;
    folder.write("NUBO.DAT", "t\r\n-E\r\nECHO x\r\n\x1a");
    struct Row {
        std::vector<std::string> args;
        std::string batch;
    } rows[] = {
        {{"  -e"}, "ECHO OFF\r\n\r\nECHO x\r\n"},
        {{"\"-E\""}, "\r\nECHO x\r\n"},
        {{"-@"}, "@ECHO OFF\r\n\r\nECHO x\r\n"},
        {{"-@", "-E"}, "\r\nECHO x\r\n"},
    };
    for (const Row& row : rows) {
        BinaryOptions options;
        options.args = row.args;
        auto run = runNubo(folder, options);
        EXPECT_EQ(run.output, texts::banner) << row.args[0];
        EXPECT_EQ(folder.read("NUBO.BAT"), row.batch) << row.args[0];
    }
}

// A folder of either name may not be opened as a file: error 75.
TEST(WineBinary, FolderOfTheFilesName) {
    {
        TempFolder folder;
        folder.write("NUBO.DAT", "t\r\n-E\r\nECHO x\r\n\x1a");
        std::filesystem::create_directory(folder / "NUBO.BAT");
        auto run = runNubo(folder, {});
        EXPECT_EQ(run.output, texts::banner + report75Batch);
        EXPECT_EQ(run.exitCode, 0);
    }
    {
        TempFolder folder;
        std::filesystem::create_directory(folder / "NUBO.DAT");
        auto run = runNubo(folder, {});
        EXPECT_TRUE(run.output.starts_with(texts::banner + "\r\n\x83p\x83X\x96\xBC")) << run.output;
        EXPECT_FALSE(folder.read("NUBO.BAT"));
        EXPECT_EQ(run.exitCode, 0);
    }
}

// A file that another program holds and shares with nobody: error 70.
TEST(WineBinary, FileHeldByAnotherProgram) {
    struct Row {
        std::string file, mode, address;
    } rows[] = {
        {"NUBO.DAT", "share", "0002:0110"},
        {"NUBO.BAT", "share", "0003:0210"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file + " " + row.mode);
        TempFolder folder;
        folder.write("NUBO.DAT", "t\r\n-E\r\nECHO x\r\n\x1a");
        folder.write("NUBO.BAT", "old\r\n");
        BinaryOptions options;
        options.startedBy = {windowsPath(NUBO_HOLD), row.file, row.mode};
        auto run = runNubo(folder, options);
        EXPECT_EQ(run.output, texts::banner + texts::report(texts::error70, row.address));
        EXPECT_EQ(run.exitCode, 0);
    }
}

// A second run in the same folder while the first one's "-S" command runs
// (its lines still unwritten): error 70, and the first run's file is left
// alone; a second run in another folder goes its own way.
TEST(WineBinary, SecondRunAtTheSameTime) {
    const std::string data =
        "t\r\n-E\r\nECHO one\r\n-S second.bat\r\nECHO two\r\n-A\r\nECHO second run, longer than the first "
        "run's\r\n\x1a";
    const std::string nubo = windowsPath(NUBO_BINARY);
    struct Row {
        std::string name, script, outputOfSecond;
        std::optional<std::string> batchInSub;
    } rows[] = {
        {"same folder", "@set NUBO_GRPH=1\r\n@" + nubo + " > second.txt\r\n",
         texts::banner + texts::report(texts::error70, "0003:0210"), std::nullopt},
        {"other folder", "@cd sub\r\n@set NUBO_GRPH=1\r\n@" + nubo + " > ..\\second.txt\r\n", texts::banner,
         "\r\nECHO second run, longer than the first run's\r\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempFolder folder;
        std::filesystem::create_directory(folder / "sub");
        folder.write("NUBO.DAT", data);
        folder.write("sub/NUBO.DAT", data);
        folder.write("second.bat", row.script);
        auto run = runNubo(folder, {});
        EXPECT_EQ(run.output, texts::banner);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(folder.read("NUBO.BAT"), "\r\nECHO one\r\nECHO two\r\n");
        EXPECT_EQ(folder.read("second.txt"), row.outputOfSecond);
        EXPECT_EQ(folder.read("sub/NUBO.BAT"), row.batchInSub);
    }
}

// A standard handle that the parent leaves out: NUL stands in for it, for
// NUBO and for its commands, so that no file takes its place.
TEST(WineBinary, MissingStandardHandle) {
    const std::string data = "t\r\n-E\r\nECHO one\r\n-S " + windowsPath(NUBO_STD_HANDLES) + " show\r\nECHO two\r\n\x1a";
    struct Row {
        std::string which;
        std::size_t field;  // of the handle's kind in handles.txt
        std::string output;
    } rows[] = {{"in", 1, texts::banner}, {"out", 2, ""}, {"err", 3, texts::banner}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.which);
        TempFolder folder;
        folder.write("NUBO.DAT", data);
        BinaryOptions options;
        options.startedBy = {windowsPath(NUBO_STD_HANDLES), row.which};
        auto run = runNubo(folder, options);
        EXPECT_EQ(run.output, row.output);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(folder.read("NUBO.BAT"), "\r\nECHO one\r\nECHO two\r\n");
        EXPECT_EQ(folder.read("NUBO.DAT"), data);
        // The command's first file got no standard descriptor, and the
        // handle left out is the NUL device for it too.
        std::istringstream seen(folder.read("handles.txt").value_or(""));
        std::vector<std::string> fields{std::istream_iterator<std::string>(seen), {}};
        ASSERT_EQ(fields.size(), 4u);
        EXPECT_GE(std::stoi(fields[0]), 3);
        EXPECT_EQ(fields[row.field], "char");
        for (const std::string& kind : fields) EXPECT_NE(kind, "none");
    }
}

// A program under Wine on a pseudo-terminal, so that it has a real console
// (Wine's own, which shows what it gets as UTF-8 on the terminal).
class Terminal {
public:
    // Runs "cmd /c line", or nubo.exe itself when the line is empty (so that
    // the program waited for is NUBO, not a cmd.exe that Ctrl-C may end), in
    // the environment runNubo gives it.
    Terminal(const TempFolder& folder, const std::string& line)
        : terminal_(folder.path(), commandFor(line), testing::cleanEnvironment({}), wineConsole()) {}
    // Reads until the text has been shown (true) or the time is up.
    bool waitFor(const std::string& text, int milliseconds = 10000) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (shown().find(text) == std::string::npos) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !terminal_.readSome(static_cast<int>(left.count()))) return false;
        }
        return true;
    }
    void type(const std::string& keys) { terminal_.type(keys); }
    // Waits for the program's end; its exit code, or -1 when it is still running.
    int exitCode(int milliseconds) { return terminal_.end(milliseconds).value_or(-1); }
    // What the terminal received, without the console's escape sequences and
    // carriage returns.
    std::string shown() const { return testing::withoutEscapes(terminal_.output); }

private:
    static std::vector<std::string> commandFor(const std::string& line) {
        if (line.empty()) return {NUBO_WINE_RUN, NUBO_BINARY};
        return {NUBO_WINE_RUN, "cmd", "/c", line};
    }
    // The terminal as forkpty leaves it: no size set, output processing on;
    // Wine's console may still write once the program has ended.
    static testing::TerminalOptions wineConsole() {
        testing::TerminalOptions options;
        options.rows = 0;
        options.columns = 0;
        options.outputProcessing = true;
        options.drainMs = 200;
        return options;
    }

    testing::PseudoTerminal terminal_;
};

const std::string bannerUtf8 = "NUBO Ver.1.02 (C) 2026 NUBO developers";

// On a console the Shift-JIS texts go out as characters (code page 932 to
// UTF-16), and the output starts where the console's cursor stands: here in
// column 60, so the banner is wrapped at column 80.
TEST(WineConsole, TextsAreCharactersFromTheCursorOn) {
    TempFolder folder;
    folder.write("NUBO.DAT", "t\r\n-D3\r\nECHO Wednesday\r\n\x1a");
    std::string x59(59, 'x');
    Terminal terminal(folder, "<NUL set /p=" + x59 + "& " + windowsPath(NUBO_BINARY));
    EXPECT_EQ(terminal.exitCode(20000), 0);
    EXPECT_EQ(terminal.shown(),
              x59 + bannerUtf8.substr(0, 21) + "\n" + bannerUtf8.substr(21) + "\n該当するデータがありません。\n");
    EXPECT_EQ(folder.read("NUBO.BAT"), "");
}

// After an error report on a console NUBO waits for one key: what was typed
// before is thrown away, and the key is not shown.
TEST(WineConsole, ErrorReportWaitsForOneKey) {
    TempFolder folder;
    folder.write("NUBO.DAT", "t\r\n-E\r\nECHO x\r\n\x1a");
    folder.write("NUBO.BAT", "kept\r\n");
    ASSERT_EQ(::chmod((folder / "NUBO.BAT").c_str(), 0444), 0);
    Terminal terminal(folder, "");
    ASSERT_TRUE(terminal.waitFor(bannerUtf8)) << terminal.shown();
    terminal.type("a");  // typed ahead
    const std::string pressKey = "何かキーを押してください";
    ASSERT_TRUE(terminal.waitFor(pressKey)) << terminal.shown();
    EXPECT_EQ(terminal.exitCode(1500), -1) << "did not wait for a key";
    // The pause before the wait throws away what is typed meanwhile; on a busy
    // machine Wine may still be in it, so the key is typed again until read.
    int exitCode = -1;
    for (int tries = 0; exitCode == -1 && tries < 4; ++tries) {
        terminal.type("q");
        exitCode = terminal.exitCode(3000);
    }
    EXPECT_EQ(exitCode, 0);
    // Wine's terminal echoes a key typed while nothing reads the console
    // (a real console does not); the key that was read is never shown.
    std::string shown = terminal.shown();
    std::size_t echoed = shown.find(pressKey + "a");
    if (echoed != std::string::npos) shown.erase(echoed + pressKey.size(), 1);
    EXPECT_EQ(shown, bannerUtf8 + "\n\nパス名が不適切です(ERR=75)\n" + "module=NUBO102  at address 0003:0210\n\n" +
                         pressKey + "\n");
    EXPECT_EQ(folder.read("NUBO.BAT"), "kept\r\n");
}

// Ctrl-C while a command runs stops the command, not NUBO, which goes on
// with the rest of the section.
TEST(WineConsole, CtrlCReachesTheCommandNotNubo) {
    TempFolder folder;
    folder.write("NUBO.DAT", "t\r\n-E\r\nECHO before\r\n-S ping -n 30 127.0.0.1\r\nECHO after\r\n\x1a");
    Terminal terminal(folder, "");
    ASSERT_TRUE(terminal.waitFor("TTL=")) << terminal.shown();
    terminal.type("\x03");
    EXPECT_EQ(terminal.exitCode(10000), 0) << terminal.shown();  // ping alone would run for half a minute
    EXPECT_EQ(folder.read("NUBO.BAT"), "\r\nECHO before\r\nECHO after\r\n");
}

}  // namespace
}  // namespace nubo
