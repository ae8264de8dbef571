// nubocheck.exe under Wine against the native nubocheck built from the same
// sources: the same bytes and exit code for the same file and arguments; and
// what is Windows' own: the editor through cmd.exe, the console's characters
// and its colour.
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "file_bytes.h"
#include "pseudo_terminal.h"
#include "run_binary.h"

namespace nubo {
namespace {

using testing::BinaryOptions;
using testing::BinaryRun;
using testing::TempFolder;
using testing::windowsPath;
using Arguments = std::vector<std::string>;

// A fixture that must be there.
std::string readFile(const std::string& path) { return testing::fileBytes(path).value(); }

// Standard output and errors (into one file) and the exit code.
BinaryRun run(const std::string& program, const TempFolder& folder, const Arguments& arguments,
              BinaryOptions options = {}) {
    std::vector<std::string> argv;
    if (program == NUBOCHECK_EXE) argv.push_back(NUBO_WINE_RUN);
    argv.push_back(program);
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    options.errorsToOutput = true;
    return testing::runProcess(folder, argv, testing::environmentFor(options), options);
}

BinaryRun onWine(const TempFolder& folder, const Arguments& arguments, const BinaryOptions& options = {}) {
    return run(NUBOCHECK_EXE, folder, arguments, options);
}

// In the language of Wine's Japanese locale (wine-run), whose user interface speaks Japanese.
BinaryRun native(const TempFolder& folder, const Arguments& arguments, BinaryOptions options = {}) {
    options.env.emplace("LANG", "ja_JP.UTF-8");
    options.unsetEnv.insert(options.unsetEnv.end(), {"LC_ALL", "LC_MESSAGES"});
    return run(NUBOCHECK_NATIVE, folder, arguments, options);
}

// The bundled examples, and a small file with Shift-JIS text, a day whose
// section runs into the end and a key nubo never reaches.
struct DataFile {
    std::string name;
    std::string bytes;
};

std::vector<DataFile> dataFiles() {
    return {
        {"examples/NUBO.DAT", readFile(NUBO_EXAMPLES "/NUBO.DAT")},
        {"examples/windows/NUBO.DAT", readFile(NUBO_EXAMPLES "/windows/NUBO.DAT")},
        {"examples/linux/NUBO.DAT", readFile(NUBO_EXAMPLES "/linux/NUBO.DAT")},
        {"examples/pc98/NUBO.DAT", readFile(NUBO_EXAMPLES "/pc98/NUBO.DAT")},
        {"examples/mistakes.dat", readFile(NUBO_EXAMPLES "/mistakes.dat")},
        {"small",
         "t\r\n-MD1225\r\nECHO \x82\xa0\x8a\xbf\r\n-S echo \xb1\r\n\x1a\r\n-MW0253\r\nECHO x\r\n"
         "-D7\r\nECHO never\r\n-E\r\nECHO \x82\r\n"},
    };
}

// Every subcommand that reads the file, on the dates and with the options
// that choose otherwise, with and without Shift-JIS shown as UTF-8.
const Arguments commands[] = {
    {"lint", "NUBO.DAT"},
    {"lint", "--json", "NUBO.DAT"},
    {"show", "--date", "2027-01-01", "NUBO.DAT"},
    {"show", "--date", "2027-12-25", "--grph", "NUBO.DAT"},
    {"show", "--date", "2028-02-29", "-E", "NUBO.DAT"},
    {"show", "--date", "2027-05-03", "-@", "NUBO.DAT"},
    {"show", "--date", "2027-12-25", "--utf8", "NUBO.DAT"},
    {"show", "--date", "2027-08-15", "--json", "NUBO.DAT"},
    {"year", "2027", "NUBO.DAT"},
    {"year", "--color=always", "2028", "NUBO.DAT"},
    {"next", "-n", "2", "--from", "2027-01-01", "NUBO.DAT"},
    {"days", "--color=always", "2027-12-20", "2028-01-05", "NUBO.DAT"},
    {"convert", "--to-utf8", "NUBO.DAT"},
    {"explain", "--date", "2027-01-01", "NUBO.DAT"},
    {"explain", "--json", "--date", "2027-12-25", "--grph", "NUBO.DAT"},
    {"year", "2027", "nothere.dat"},
    {"show", "--bogus"},
    {"year", "--bogus"},
    {"frobnicate"},
};

TEST(WineCheck, SameBytesAsTheNativeBuild) {
    for (const DataFile& file : dataFiles()) {
        TempFolder folder;
        folder.write("NUBO.DAT", file.bytes);
        for (const Arguments& arguments : commands) {
            std::string what = file.name + ":";
            for (const std::string& a : arguments) what += " " + a;
            SCOPED_TRACE(what);
            BinaryRun windows = onWine(folder, arguments);
            BinaryRun linux = native(folder, arguments);
            EXPECT_EQ(windows.output, linux.output);
            EXPECT_EQ(windows.exitCode, linux.exitCode);
        }
    }
}

// Names in any script: taken from the wide command line, held in UTF-8 as on
// Linux, opened through the wide calls.
TEST(WineCheck, FileNamesInJapanese) {
    const std::string name = "\xe6\x97\xa5\xe6\x9c\xac.DAT";  // 日本.DAT
    TempFolder folder;
    folder.write(name, readFile(NUBO_EXAMPLES "/mistakes.dat"));
    folder.write("\xe5\x85\x83.txt", "t\n-E\nECHO \xe3\x81\x82\n");  // 元.txt
    const Arguments rows[] = {
        {"lint", name},
        {"show", "--json", "--date", "2027-12-25", name},
        {"year", "2027", "\xe7\x84\xa1.DAT"},  // 無.DAT, which is not there
        {"convert", "--to-dat", "\xe5\x85\x83.txt"},
    };
    for (const Arguments& arguments : rows) {
        SCOPED_TRACE(arguments[0]);
        BinaryRun windows = onWine(folder, arguments);
        BinaryRun linux = native(folder, arguments);
        EXPECT_EQ(windows.output, linux.output);
        EXPECT_EQ(windows.exitCode, linux.exitCode);
    }
    EXPECT_EQ(onWine(folder, {"convert", "--to-dat", "\xe5\x85\x83.txt", name}).exitCode, 0);
    EXPECT_EQ(folder.read(name), "t\r\n-E\r\nECHO \x82\xa0\r\n\x1a");
}

TEST(WineCheck, YearViewIsTheGoldenFile) {
    TempFolder folder;
    folder.write("NUBO.DAT", readFile(NUBO_EXAMPLES "/NUBO.DAT"));
    // In Japanese, as Wine's locale is: the months and weekdays in their columns.
    BinaryRun windows = onWine(folder, {"year", "2027"});
    EXPECT_EQ(windows.output, readFile(NUBOCHECK_GOLDEN "/year-2027-example.ja.txt"));
    EXPECT_EQ(windows.exitCode, 0);
}

// convert either way, between files and through standard input and output,
// gives the data file back byte for byte.
TEST(WineCheckTools, ConvertRoundTrip) {
    for (const DataFile& file : dataFiles()) {
        // A lone lead byte, a line ending in LF alone: those two cannot be edited.
        if (file.name == "small" || file.name == "examples/mistakes.dat") continue;
        SCOPED_TRACE(file.name);
        TempFolder folder;
        folder.write("NUBO.DAT", file.bytes);
        BinaryRun text = onWine(folder, {"convert", "--to-utf8", "NUBO.DAT", "text.txt"});
        EXPECT_EQ(text.exitCode, 0) << text.output;
        EXPECT_EQ(folder.read("text.txt"), native(folder, {"convert", "--to-utf8", "NUBO.DAT"}).output);
        BinaryRun back = onWine(folder, {"convert", "--to-dat", "--force", "text.txt", "back.dat"});
        EXPECT_EQ(folder.read("back.dat"), file.bytes) << back.output;
        BinaryOptions fromText;
        fromText.input = folder / "text.txt";
        BinaryRun piped = onWine(folder, {"convert", "--to-dat", "--force"}, fromText);
        BinaryRun nativePiped = native(folder, {"convert", "--to-dat", "--force"}, fromText);
        EXPECT_EQ(piped.output, nativePiped.output);
        EXPECT_NE(piped.output.find(file.bytes), std::string::npos);
    }
}

// A standard handle that the parent leaves out: output that cannot be written
// is exit code 2, as on Linux with a closed descriptor; the others do not matter.
TEST(WineCheckTools, MissingStandardHandle) {
    TempFolder folder;
    folder.write("NUBO.DAT", readFile(NUBO_EXAMPLES "/mistakes.dat"));
    BinaryRun findings = native(folder, {"lint", "NUBO.DAT"});
    struct Row {
        std::string which;
        std::string output;
        int exitCode;
    } rows[] = {
        {"in", findings.output, findings.exitCode}, {"err", findings.output, findings.exitCode}, {"out", "", 2}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.which);
        std::vector<std::string> argv = {NUBO_WINE_RUN, NUBO_STD_HANDLES, row.which, windowsPath(NUBOCHECK_EXE),
                                         "lint",        "NUBO.DAT"};
        BinaryRun run = testing::runProcess(folder, argv, testing::environmentFor({}), {});
        EXPECT_EQ(run.output, row.output);
        EXPECT_EQ(run.exitCode, row.exitCode);
    }
}

// nubocheck's private folders in the user's temporary folders of the Wine
// prefix (Wine takes TMP and TEMP from its registry, not the environment).
int privateFoldersLeft() {
    std::filesystem::path users = std::filesystem::path(NUBO_WINE_RUN).parent_path() / "wineprefix/drive_c/users";
    int left = 0;
    for (const auto& user : std::filesystem::directory_iterator(users)) {
        std::filesystem::path temp = user.path() / "Temp";
        if (!std::filesystem::is_directory(temp)) continue;
        for (const auto& entry : std::filesystem::directory_iterator(temp))
            left += entry.path().filename().string().starts_with("nubocheck-");
    }
    return left;
}

// edit with a scripted editor (a cmd script as %VISUAL%): the copy is UTF-8,
// the data file comes back as Shift-JIS with CR LF as on Linux, the private
// folder goes; an editor that fails leaves the file alone.
TEST(WineCheckTools, EditWithAScriptedEditor) {
    const std::string data = "t\r\n-E\r\nECHO \x82\xa0\r\n";
    TempFolder windows, linux;
    windows.write("NUBO.DAT", data);
    linux.write("NUBO.DAT", data);
    std::filesystem::create_directory(linux / "tmp");
    // Each keeps what it was shown and appends a line, with CR LF as a
    // Windows editor writes it.
    windows.write("editor.cmd", "@copy %1 seen.txt > NUL\r\n@echo ECHO added>> %1\r\n");
    linux.write("editor.sh", "cp \"$1\" seen.txt\nprintf 'ECHO added\\r\\n' >> \"$1\"\n");
    BinaryOptions onWindows;
    onWindows.env = {{"VISUAL", windowsPath(windows / "editor.cmd")}};
    BinaryOptions onLinux;
    onLinux.env = {{"VISUAL", "sh " + (linux / "editor.sh")}, {"TMPDIR", linux / "tmp"}};
    BinaryRun edited = onWine(windows, {"edit", "--no-terminal", "NUBO.DAT"}, onWindows);
    BinaryRun nativeEdited = native(linux, {"edit", "--no-terminal", "NUBO.DAT"}, onLinux);
    EXPECT_EQ(edited.output, nativeEdited.output);
    EXPECT_EQ(edited.exitCode, 0);
    EXPECT_EQ(windows.read("seen.txt"), linux.read("seen.txt"));
    EXPECT_EQ(windows.read("seen.txt"), "t\n-E\nECHO \xe3\x81\x82\n");
    EXPECT_EQ(windows.read("NUBO.DAT"), linux.read("NUBO.DAT"));
    EXPECT_EQ(windows.read("NUBO.DAT"), "t\r\n-E\r\nECHO \x82\xa0\r\nECHO added\r\n\x1a");
    EXPECT_EQ(privateFoldersLeft(), 0);

    windows.write("editor.cmd", "@exit /b 3\r\n");
    BinaryRun failed = onWine(windows, {"edit", "--no-terminal", "NUBO.DAT"}, onWindows);
    EXPECT_NE(failed.output.find(": it ended with exit status 3\n"), std::string::npos) << failed.output;
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_EQ(windows.read("NUBO.DAT"), "t\r\n-E\r\nECHO \x82\xa0\r\nECHO added\r\n\x1a");
    EXPECT_EQ(privateFoldersLeft(), 0);
}

// nubocheck.exe on Wine's console (a pseudo-terminal behind it): all it showed.
std::string onConsole(const TempFolder& folder, const Arguments& arguments, const BinaryOptions& options = {}) {
    std::vector<std::string> argv = {NUBO_WINE_RUN, NUBOCHECK_EXE};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    testing::TerminalOptions console;
    console.rows = 0;
    console.columns = 0;
    console.outputProcessing = true;
    console.drainMs = 200;
    testing::PseudoTerminal terminal(folder.path(), argv, testing::environmentFor(options), console);
    EXPECT_EQ(terminal.finish(20000), 0);
    return terminal.output;
}

std::string shown(const std::string& raw) { return testing::withoutEscapes(raw); }

// edit on Wine's console: the console is the terminal edit wants, and the
// editor started through cmd.exe shares it.
TEST(WineCheckConsole, EditOnTheConsole) {
    TempFolder folder;
    folder.write("NUBO.DAT", "t\r\n-E\r\nECHO \x82\xa0\r\n");
    folder.write("editor.cmd", "@echo ECHO added>> %1\r\n");
    BinaryOptions options;
    options.env = {{"VISUAL", windowsPath(folder / "editor.cmd")}};
    std::string out = shown(onConsole(folder, {"edit", "NUBO.DAT"}, options));
    // "NUBO.DAT written" in Japanese; Wine draws some spaces as cursor moves.
    EXPECT_NE(out.find("NUBO.DAT \xe3\x82\x92\xe6\x9b\xb8\xe3\x81\x8d\xe3\x81\xbe\xe3\x81\x97\xe3\x81\x9f\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(folder.read("NUBO.DAT"), "t\r\n-E\r\nECHO \x82\xa0\r\nECHO added\r\n\x1a");
}

const std::string christmasData = "t\r\n-MD1225\r\nECHO \x82\xa0\x8a\xbf\r\n\x1a";

// Shift-JIS shown as characters through the console's wide-character output.
TEST(WineCheckConsole, JapaneseAsCharacters) {
    TempFolder folder;
    folder.write("NUBO.DAT", christmasData);
    std::string out = shown(onConsole(folder, {"show", "--date", "2027-12-25"}));
    // 書く 3 行目: "write, line 3", as the console's Japanese.
    EXPECT_NE(
        out.find("  \xe6\x9b\xb8\xe3\x81\x8f   3 \xe8\xa1\x8c\xe7\x9b\xae     ECHO \xe3\x81\x82\xe6\xbc\xa2\\r\\n\n"),
        std::string::npos)
        << out;
    EXPECT_EQ(out.find("\\x82"), std::string::npos) << out;
}

// Colour through the console's virtual terminal mode, unless NO_COLOR or
// --color=never says otherwise.
TEST(WineCheckConsole, ColourOnAndOff) {
    TempFolder folder;
    folder.write("NUBO.DAT", christmasData);
    const std::string red = "\x1b[31m";
    struct Row {
        Arguments arguments;
        std::map<std::string, std::string> env;
        bool coloured;
    } rows[] = {
        {{"year", "2027"}, {}, true},
        {{"year", "--color=never", "2027"}, {}, false},
        {{"year", "2027"}, {{"NO_COLOR", "1"}}, false},
        {{"days", "2027-12-24", "2027-12-26"}, {}, true},
    };
    for (const Row& row : rows) {
        BinaryOptions options;
        options.env = row.env;
        options.unsetEnv = {"NO_COLOR"};
        std::string out = onConsole(folder, row.arguments, options);
        EXPECT_EQ(out.find(red) != std::string::npos, row.coloured) << row.arguments[1] << "\n" << out;
        EXPECT_NE(shown(out).find("25"), std::string::npos) << out;
    }
}

}  // namespace
}  // namespace nubo
