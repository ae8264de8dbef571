// nubocheck's next, days, convert and edit as the real binary, edit through a
// scripted editor and on a real pseudo-terminal.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "pseudo_terminal.h"
#include "run_binary.h"
#include "run_nubocheck.h"
#include "texts.h"

namespace nubo::check {
namespace {

using testing::BinaryOptions;
using testing::BinaryRun;
using testing::TempFolder;

// nubocheck in the folder, without colour, a terminal type or an editor but
// what the options give.
BinaryRun run(const TempFolder& folder, const std::string& arguments, BinaryOptions options = {}) {
    options.env.emplace("NO_COLOR", "");
    options.env.emplace("TERM", "dumb");
    options.unsetEnv.insert(options.unsetEnv.end(), {"VISUAL", "EDITOR"});
    return runNubocheck(folder, words(arguments), options);
}

// The options with standard input read from a file of these bytes.
BinaryOptions typing(const TempFolder& folder, const std::string& bytes, BinaryOptions options = {}) {
    folder.write(".input", bytes);
    options.input = folder / ".input";
    return options;
}

BinaryOptions onDate(const std::string& date) {
    BinaryOptions options;
    options.date = date;
    return options;
}

unsigned modeOf(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

const std::string example =
    "t\r\n-MD1225\r\nECHO Christmas\r\n-MW0520\r\nECHO May\r\n-D1\r\n' note\r\n-S echo hi\r\nECHO Monday\r\n"
    "-MD0230\r\nx\r\n-E\r\nECHO \x82\xa0\r\n-A\r\nECHO GRPH\r\n\x1a";

// The example as edit shows it.
const std::string exampleText =
    "t\n-MD1225\nECHO Christmas\n-MW0520\nECHO May\n-D1\n' note\n-S echo hi\nECHO Monday\n-MD0230\nx\n-E\nECHO "
    "\xe3\x81\x82\n-A\nECHO GRPH\n\xE2\x90\x9A end mark";

TEST(Next, ExactOutput) {
    TempFolder folder;
    folder.write("NUBO.DAT", example);
    struct Row {
        const char* arguments;
        const char* output;
    } rows[] = {
        {"next -n 2 --from 2026-12-21", R"(-MD1225  line 2  25 December  ECHO Christmas
  2026-12-25 Fri
  2027-12-25 Sat
-MW0520  line 4  the second Sunday of May  ECHO May
  2027-05-09 Sun
  2028-05-14 Sun
-D1  line 6  every Monday  -S echo hi
  2026-12-21 Mon
  2026-12-28 Mon
-MD0230  line 10  never wins: a date that never comes: February has no day 30
-E  line 12  any other day  ECHO \x82\xA0
  2026-12-22 Tue
  2026-12-23 Wed
-A  line 14  while GRPH (Alt) is held at start  never wins: the alternate section is chosen only while GRPH is held (--grph)
)"},
        {"next --grph -n 1 --from 2026-12-21 NUBO.DAT",
         R"(-MD1225  line 2  25 December  never wins: while GRPH is held only the alternate section (-A) is chosen
-MW0520  line 4  the second Sunday of May  never wins: while GRPH is held only the alternate section (-A) is chosen
-D1  line 6  every Monday  never wins: while GRPH is held only the alternate section (-A) is chosen
-MD0230  line 10  a date that never comes: February has no day 30  never wins: while GRPH is held only the alternate section (-A) is chosen
-E  line 12  any other day  never wins: while GRPH is held only the alternate section (-A) is chosen
-A  line 14  while GRPH (Alt) is held at start  ECHO GRPH
  2026-12-21 Mon
)"},
        {"days 2026-12-24 2026-12-28", R"(2026-12-24 Thu  -E       line 12  next key line  ECHO \x82\xA0
2026-12-25 Fri  -MD1225  line 2   next key line  ECHO Christmas
2026-12-26 Sat  -E       line 12  next key line  ECHO \x82\xA0
2026-12-27 Sun  -E       line 12  next key line  ECHO \x82\xA0
2026-12-28 Mon  -D1      line 6   next key line  -S echo hi

-MD1225 (line 2): 25 December
-D1 (line 6): every Monday
-E (line 12): any other day
)"},
    };
    for (const Row& row : rows) {
        BinaryRun r = run(folder, row.arguments);
        EXPECT_EQ(r.exitCode, 0) << row.arguments;
        EXPECT_EQ(r.output, row.output) << row.arguments;
    }
    folder.write("short.dat", "t\r\n-D1\r\nx\r\n");
    EXPECT_EQ(run(folder, "days 2026-12-20 2026-12-21 short.dat").output,
              "2026-12-20 Sun  -            no-data message\n"
              "2026-12-21 Mon  -D1  line 2  error 5 (a line without end)  x\n\n-D1 (line 2): every Monday\n");
    folder.write("tiny.dat", "ab");
    EXPECT_EQ(run(folder, "days 2026-12-21 2026-12-21 tiny.dat").output, "2026-12-21 Mon  -  invalid-file message\n");
    // A line's own trailing blanks stay, as show shows them; a section of empty lines says so.
    folder.write("blanks.dat", "t\r\n-D1\r\nECHO x  \r\n\x1a\r\n-E\r\n\x1a");
    EXPECT_EQ(
        run(folder, "days 2026-12-20 2026-12-21 blanks.dat").output,
        "2026-12-20 Sun  -E   line 5  end mark  (writes only empty lines)\n"
        "2026-12-21 Mon  -D1  line 2  end mark  ECHO x  \n\n-D1 (line 2): every Monday\n-E (line 5): any other day\n");
    EXPECT_EQ(
        run(folder, "next -n 1 --from 2026-12-20 blanks.dat").output,
        "-D1  line 2  every Monday  ECHO x  \n  2026-12-21 Mon\n-E  line 5  any other day  (writes only empty lines)\n"
        "  2026-12-20 Sun\n");
    // Past one 400-year cycle.
    folder.write("new-year.dat", "t\r\n-MD0101\r\nx\r\n\x1a");
    std::string years = run(folder, "next -n 401 --from 2001-01-01 new-year.dat").output;
    EXPECT_NE(years.find("  2400-01-01 Sat\n  2401-01-01 Mon\n"), std::string::npos) << years.substr(years.size() - 60);
    EXPECT_EQ(run(folder, "days --color=always 2026-12-25 2026-12-25", onDate("2026-12-20")).output,
              "2026-12-25 Fri  \x1b[31m-MD1225\x1b[0m  line 2  next key line  ECHO Christmas\n\n"
              "-MD1225 (line 2): 25 December\n");
    // Today reversed, on the faked day.
    const BinaryOptions christmas = onDate("2026-12-25");
    EXPECT_EQ(run(folder, "days --color=always 2026-12-24 2026-12-25", christmas).output,
              "2026-12-24 Thu  \x1b[32m-E\x1b[0m       line 12  next key line  ECHO \\x82\\xA0\n"
              "\x1b[7m2026-12-25 Fri\x1b[0m  \x1b[31m-MD1225\x1b[0m  line 2   next key line  ECHO Christmas\n\n"
              "-MD1225 (line 2): 25 December\n-E (line 12): any other day\n");
    std::string next = run(folder, "next --color=always -n 2 --from 2026-12-21", christmas).output;
    EXPECT_EQ(
        next.rfind(
            "\x1b[31m-MD1225\x1b[0m  line 2  25 December  ECHO Christmas\n  \x1b[7m2026-12-25 Fri\x1b[0m\n  2027-", 0),
        0u)
        << next;
    EXPECT_EQ(
        run(folder, "next --color=always -n 1 --from 2026-12-21 short.dat", christmas).output,
        "\x1b[36m-D1\x1b[0m  line 2  every Monday  x  [ends in error 5 (a line without end)]\n  2026-12-21 Mon\n");
}

// explain --json as the previewer reads it: the same sections, kinds and dates
// in both languages, the words in the one the locale of messages names.
TEST(Explain, JsonInTheUsersLanguage) {
    TempFolder folder;
    folder.write("NUBO.DAT", example + "\r\n-X\r\n");
    struct Row {
        std::map<std::string, std::string> env;
        const char* language;
        const char* secondSunday;  // -MW0520's meaning
        const char* never;         // why -MD0230 is never chosen
    } rows[] = {
        {{}, "en", "the second Sunday of May", "February has no day 30"},
        {{{"LANG", "ja_JP.UTF-8"}}, "ja", "5月の第2日曜日", "2月に30日はありません"},
        {{{"LANG", "ja_JP.UTF-8"}, {"LC_ALL", "C.UTF-8"}}, "en", "the second Sunday of May", "February has no day 30"},
        {{{"LANG", "C"}, {"LC_MESSAGES", "ja_JP.eucJP"}}, "ja", "5月の第2日曜日", "2月に30日はありません"},
        {{{"LANG", "jam_JM"}}, "en", "the second Sunday of May", "February has no day 30"},
    };
    for (const Row& row : rows) {
        BinaryOptions options;
        options.env = row.env;
        BinaryRun r = run(folder, "explain --json --date 2026-12-21", options);
        ASSERT_EQ(r.exitCode, 0) << r.output;
        nlohmann::json j = nlohmann::json::parse(r.output);
        EXPECT_EQ(j["language"], row.language);
        const nlohmann::json& s = j["sections"];
        ASSERT_EQ(s.size(), 7u) << r.output;
        EXPECT_EQ(s[1]["key"], "-MW0520");
        EXPECT_EQ(s[1]["kind"], "month-weekday");
        EXPECT_EQ(s[1]["meaning"], row.secondSunday);
        EXPECT_EQ(s[1]["next"], "2027-05-09");
        EXPECT_EQ(s[1]["lines"], 2);
        EXPECT_TRUE(s[1]["never"].is_null());
        EXPECT_EQ(s[2]["commands"], 1);
        EXPECT_EQ(s[3]["key"], "-MD0230");
        EXPECT_TRUE(s[3]["next"].is_null());
        EXPECT_EQ(s[3]["never"], row.never);
        EXPECT_EQ(s[5]["kind"], "alternate");
        EXPECT_TRUE(s[5]["next"].is_null() && s[5]["never"].is_null());
        EXPECT_EQ(s[6]["kind"], "unknown");
        EXPECT_TRUE(s[6]["lines"].is_null());
        EXPECT_TRUE(j["other_days"].is_string());
    }
}

TEST(Tools, UsageErrors) {
    TempFolder folder;
    struct Row {
        const char* arguments;
        const char* says;
    } rows[] = {
        {"next -n 0", "nubocheck: next: -n takes a count from 1 to 3652059"},
        {"next -n", "nubocheck: next: -n needs a value"},
        {"next --from 2027-02-29", "nubocheck: next: not a date: 2027-02-29 (YYYY-MM-DD)"},
        {"next --color=yes", "nubocheck: next: --color takes auto, always or never"},
        {"next -x", "nubocheck: next: unknown option -x"},
        {"next A B", "nubocheck: next: one file at most"},
        {"days 2026-12-21", "nubocheck: days: FROM and TO are needed (YYYY-MM-DD)"},
        {"days 2026-12-21 2026-12-20", "nubocheck: days: TO lies before FROM"},
        {"days 2026-12-21 tomorrow", "nubocheck: days: not a date: tomorrow (YYYY-MM-DD)"},
        {"days --grph 2026-12-21 2026-12-22", "nubocheck: days: unknown option --grph"},
        {"year --color=sometimes", "nubocheck: year: --color takes auto, always or never"},
        {"convert", "nubocheck: convert: --to-dat or --to-utf8 is needed"},
        {"convert --to-dat --to-utf8", "nubocheck: convert: either --to-dat or --to-utf8"},
        {"convert --to-dat A B C", "nubocheck: convert: an input and an output at most"},
        {"edit A B", "nubocheck: edit: one file at most"},
        {"edit --yes", "nubocheck: edit: unknown option --yes"},
    };
    for (const Row& row : rows) {
        BinaryRun r = run(folder, row.arguments);
        EXPECT_EQ(r.exitCode, 2) << row.arguments;
        EXPECT_EQ(r.output.rfind(std::string(row.says) + "\nusage: nubocheck lint", 0), 0u) << r.output;
    }
    BinaryRun missing = run(folder, "next");
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_EQ(missing.output, "nubocheck: NUBO.DAT: no such file\n");
}

TEST(Convert, BothWaysThroughFilesAndPipes) {
    TempFolder folder;
    folder.write("NUBO.DAT", example);
    BinaryRun text = run(folder, "convert --to-utf8 NUBO.DAT");
    EXPECT_EQ(text.exitCode, 0);
    EXPECT_EQ(text.output, exampleText);
    folder.write("text.txt", exampleText);
    folder.write("old.dat", "old");
    ::chmod((folder / "old.dat").c_str(), 0640);
    EXPECT_EQ(run(folder, "convert --to-dat text.txt old.dat").exitCode, 0);
    EXPECT_EQ(folder.read("old.dat"), example);
    EXPECT_EQ(modeOf(folder / "old.dat"), 0640u);  // replaced, keeping its permissions
    EXPECT_EQ(run(folder, "convert --to-dat - new.dat", typing(folder, "t\r\n-E\r\nx\r\n")).exitCode, 0);  // CR LF in
    EXPECT_EQ(folder.read("new.dat"), "t\r\n-E\r\nx\r\n\x1a");

    BinaryRun refused = run(folder, "convert --to-dat - out.dat", typing(folder, "t\n-E\nECHO \xe2\x82\xac\n"));
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.output,
              "nubocheck: standard input:3:6: \"\xe2\x82\xac\" cannot be written in Shift-JIS (CP932)\n");
    EXPECT_FALSE(folder.read("out.dat"));

    // An unclosed last section: lint's error stops the write unless --force.
    std::string unclosed = "t\n-D1\nx\n\xE2\x90\x9A end mark\n-E\ny\n";
    BinaryRun stopped = run(folder, "convert --to-dat - out.dat", typing(folder, unclosed));
    EXPECT_EQ(stopped.exitCode, 1);
    EXPECT_NE(stopped.output.find("out.dat:5:1: error: "), std::string::npos) << stopped.output;
    EXPECT_NE(stopped.output.find("nubocheck: out.dat not written: lint found an error (--force writes it anyway)\n"),
              std::string::npos);
    EXPECT_FALSE(folder.read("out.dat"));
    EXPECT_EQ(run(folder, "convert --to-dat --force - out.dat", typing(folder, unclosed)).exitCode, 1);
    EXPECT_EQ(folder.read("out.dat"), "t\r\n-D1\r\nx\r\n\x1a\r\n-E\r\ny\r\n");

    folder.write("lf.dat", "t\n-E\nx\n");
    BinaryRun lf = run(folder, "convert --to-utf8 lf.dat");
    EXPECT_EQ(lf.exitCode, 1);
    EXPECT_EQ(
        lf.output,
        "nubocheck: lf.dat:1:2: the line ends in LF alone, which an editor would turn into a line end of its own\n");
}

// The scripted editor: round n shows the text it was given (seen.n), records
// the modes of the copy and its folder, then puts text.n in its place (or
// fails when there is no text.n).
const char editorScript[] =
    "n=$(($(cat rounds 2>/dev/null || echo 0) + 1)); echo $n > rounds\n"
    "cp \"$1\" seen.$n; echo \"$1\" > path.$n; stat -c %a \"$1\" \"$(dirname \"$1\")\" > modes.$n\n"
    "[ -f text.$n ] || exit 3\n"
    "cat text.$n > \"$1\"\n";

// $VISUAL set to the editor.
BinaryOptions visual(const std::string& editor) {
    BinaryOptions options;
    options.env["VISUAL"] = editor;
    return options;
}

struct EditFolder : TempFolder {
    EditFolder() {
        write("editor.sh", editorScript);
        write("NUBO.DAT", example);
        ::chmod((*this / "NUBO.DAT").c_str(), 0640);
    }
    BinaryOptions visual() const { return check::visual("sh " + *this / "editor.sh"); }
};

const std::string good = "t\n-E\nECHO \xe3\x81\x84\n";  // no end mark: one is added
const std::string unclosed = "t\n-D1\nx\n\xE2\x90\x9A end mark\n-E\ny\n";

TEST(Edit, WritesBackAsShiftJisWithCrLfAndTheEndMark) {
    EditFolder folder;
    folder.write("text.1", good);
    BinaryRun r = run(folder, "edit --no-terminal", folder.visual());
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output,
              "nubocheck: the text has no end-mark line: one is put behind its last line, so that the last section "
              "ends there\nnubocheck: NUBO.DAT written\n");
    EXPECT_EQ(folder.read("NUBO.DAT"), "t\r\n-E\r\nECHO \x82\xa2\r\n\x1a");
    EXPECT_EQ(modeOf(folder / "NUBO.DAT"), 0640u);
    EXPECT_EQ(folder.read("modes.1"), "600\n700\n");  // a private copy in a private folder
    EXPECT_EQ(folder.read("seen.1"), exampleText);
    std::string copy = folder.read("path.1")->substr(0, folder.read("path.1")->size() - 1);
    EXPECT_EQ(copy.substr(copy.rfind('/')), "/NUBO.DAT.txt");
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(copy).parent_path()));  // gone, with the copy

    // A file not there yet: an empty text, and the file made when something was written.
    BinaryRun made =
        run(folder, "edit --no-terminal new.dat", folder.visual());  // round 2: no text.2, the editor fails
    EXPECT_EQ(made.exitCode, 1);
    EXPECT_EQ(made.output.rfind("nubocheck: new.dat does not exist yet: starting from an empty text\n", 0), 0u);
    EXPECT_EQ(folder.read("seen.2"), "");
    EXPECT_FALSE(folder.read("new.dat"));
    folder.write("text.3", good);
    EXPECT_EQ(run(folder, "edit --no-terminal new.dat", folder.visual()).exitCode, 0);
    EXPECT_EQ(folder.read("new.dat"), "t\r\n-E\r\nECHO \x82\xa2\r\n\x1a");
}

TEST(Edit, ShowsTheFileAsUtf8AndKeepsItWhenNothingChangesOrTheEditorFails) {
    EditFolder folder;
    BinaryRun failed = run(folder, "edit --no-terminal", folder.visual());  // no text.1: the editor exits 3
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_EQ(failed.output, "nubocheck: the editor (sh " + folder / "editor.sh" +
                                 ") failed: it ended with exit status 3\nnubocheck: NUBO.DAT is left as it is\n");
    EXPECT_EQ(folder.read("seen.1"), exampleText);
    EXPECT_EQ(folder.read("NUBO.DAT"), example);

    BinaryRun unchanged = run(folder, "edit --no-terminal", visual("true"));
    EXPECT_EQ(unchanged.exitCode, 0);
    EXPECT_EQ(unchanged.output, "nubocheck: no changes made to NUBO.DAT\n");
    EXPECT_EQ(folder.read("NUBO.DAT"), example);
    EXPECT_EQ(modeOf(folder / "NUBO.DAT"), 0640u);

    BinaryRun noTerminal = run(folder, "edit", folder.visual());
    EXPECT_EQ(noTerminal.exitCode, 2);
    EXPECT_EQ(noTerminal.output, "nubocheck: edit needs a terminal (--no-terminal edits without one)\n");

    folder.write("NUBO.DAT", "t\r\n-E\r\nx\ny\r\n\x1a");
    BinaryRun lf = run(folder, "edit --no-terminal", folder.visual());
    EXPECT_EQ(lf.exitCode, 1);
    EXPECT_EQ(lf.output,
              "nubocheck: NUBO.DAT:3:2: cannot be edited without changing it: the line ends in LF alone, which an "
              "editor would turn into a line end of its own\nnubocheck: NUBO.DAT is left as it is\n");
    EXPECT_EQ(folder.read("rounds"), "1\n");  // the editor was not started again
}

// What edit may not replace stays as it is, and the edited text is kept: a
// link that leads nowhere (a file of its own would take the link's place), a
// file the user may not write (though the folder would let a new one in).
TEST(Edit, LeavesALinkToNothingAndAFileItMayNotWrite) {
    EditFolder folder;
    folder.write("text.1", good);
    std::filesystem::create_symlink("gone.dat", folder / "link.dat");
    BinaryRun dangling = run(folder, "edit --no-terminal link.dat", folder.visual());
    EXPECT_EQ(dangling.exitCode, 2) << dangling.output;
    EXPECT_NE(dangling.output.find("a symbolic link to a file that does not exist"), std::string::npos)
        << dangling.output;
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.dat"));
    EXPECT_FALSE(std::filesystem::exists(folder / "gone.dat"));

    folder.write("text.2", good);
    ::chmod((folder / "NUBO.DAT").c_str(), 0444);
    BinaryOptions options = folder.visual();
    options.args = {"edit", "--no-terminal"};
    options.errorsToOutput = true;
    options.env.emplace("NO_COLOR", "");
    options.unsetEnv = {"EDITOR"};
    std::string program = NUBOCHECK_BINARY;
    if (::geteuid() == 0) {  // root may write any file: the user who may not is nobody
        ::chmod(folder.path().c_str(), 0777);
        ::chmod((folder / "editor.sh").c_str(), 0644);
        options.asUser = testing::nobody;
        program = testing::reachableCopy(NUBOCHECK_BINARY);
    }
    BinaryRun readOnly = testing::runProgram(folder, program, options);
    EXPECT_EQ(readOnly.exitCode, 2) << readOnly.output;
    EXPECT_NE(readOnly.output.find("it may not be written"), std::string::npos) << readOnly.output;
    EXPECT_EQ(folder.read("NUBO.DAT"), example);
    EXPECT_EQ(modeOf(folder / "NUBO.DAT"), 0444u);
}

// The findings edit and convert show speak of this year, as lint's do.
TEST(Convert, FindingsOfThisYear) {
    TempFolder folder;
    folder.write("leap.txt", "t\n-MD0229\nx\n-E\ny\n");
    BinaryRun r = run(folder, "convert --to-dat leap.txt leap.dat", onDate("2029-03-01"));
    BinaryRun lint = run(folder, "lint leap.dat", onDate("2029-03-01"));
    EXPECT_NE(r.output.find("2032"), std::string::npos) << r.output;
    EXPECT_NE(lint.output.find("2032"), std::string::npos) << lint.output;
}

TEST(Edit, AsksOnAnErrorAndDoesAsTold) {
    struct Row {
        const char* label;
        std::string text1, text2, answers;
        int exitCode;
        std::string written;  // empty: left as it is
    } rows[] = {
        {"write anyway", unclosed, "", "w\n", 0, "t\r\n-D1\r\nx\r\n\x1a\r\n-E\r\ny\r\n"},
        {"give up", unclosed, "", "q\n", 1, ""},
        {"no answer: give up", unclosed, "", "", 1, ""},
        {"edit again", unclosed, good, "e\n", 0, "t\r\n-E\r\nECHO \x82\xa2\r\n\x1a"},
        {"not Shift-JIS, then give up", "t\n-E\nECHO \xe2\x82\xac\n", "", "\n", 1, ""},  // edit again, the editor fails
    };
    for (const Row& row : rows) {
        EditFolder folder;
        folder.write("text.1", row.text1);
        if (!row.text2.empty()) folder.write("text.2", row.text2);
        BinaryRun r = run(folder, "edit --no-terminal", typing(folder, row.answers, folder.visual()));
        EXPECT_EQ(r.exitCode, row.exitCode) << row.label << "\n" << r.output;
        EXPECT_EQ(*folder.read("NUBO.DAT"), row.written.empty() ? example : row.written) << row.label;
        EXPECT_EQ(modeOf(folder / "NUBO.DAT"), 0640u) << row.label;
        if (!row.text2.empty()) {
            EXPECT_EQ(folder.read("seen.2"), row.text1) << row.label;  // the text as the user left it
        }
    }
}

// A terminal as a user's: output processing on.
testing::TerminalOptions usersTerminal() {
    testing::TerminalOptions options;
    options.outputProcessing = true;
    return options;
}

// The question on a real terminal: the user answers "w".
TEST(Edit, AsksOnTheTerminal) {
    EditFolder folder;
    folder.write("text.1", unclosed);
    BinaryOptions options = folder.visual();
    options.args = {"edit"};
    options.unsetEnv = {"EDITOR"};
    testing::PseudoTerminal edit(folder.path(), testing::commandLine(NUBOCHECK_BINARY, options),
                                 testing::environmentFor(options), usersTerminal());
    ASSERT_TRUE(edit.waitFor("(e)dit again, (w)rite anyway or (q)uit without writing? [e] ", 10000)) << edit.output;
    edit.type("w\n");
    EXPECT_EQ(edit.finish(10000), 0) << edit.output;
    EXPECT_NE(edit.output.find("NUBO.DAT:5:1: error: "), std::string::npos) << edit.output;
    EXPECT_NE(edit.output.find("nubocheck: NUBO.DAT written"), std::string::npos) << edit.output;
    EXPECT_EQ(folder.read("NUBO.DAT"), "t\r\n-D1\r\nx\r\n\x1a\r\n-E\r\ny\r\n");
}

// A file whose size the system gives as 0 though it holds bytes (/proc's):
// nubo reads it as too short to hold a section, and days, next and year say
// so too, as for an empty file.
TEST(Tools, AFileOfSizeZeroThatHoldsBytesIsTooShort) {
    TempFolder folder;
    folder.write("empty", "");
    for (std::string command : {"days 2026-12-21 2026-12-22", "next", "year 2026"}) {
        BinaryRun proc = run(folder, command + " /proc/version");
        BinaryRun empty = run(folder, command + " empty");
        EXPECT_EQ(proc.exitCode, empty.exitCode) << command;
        std::string expected = empty.output;
        for (std::size_t at; (at = expected.find("empty:")) != std::string::npos;)
            expected.replace(at, 6, "/proc/version:");
        EXPECT_EQ(proc.output, expected) << command;
    }
    std::filesystem::create_symlink("/proc/version", folder / "NUBO.DAT");
    EXPECT_EQ(testing::runNubo(folder, {}).output, texts::banner + texts::invalid);
}

// year --html names the file in a page declared UTF-8: the name comes as
// valid UTF-8 that shows every byte, whatever bytes the system gave.
TEST(Year, HtmlShowsAnyFileNameAsValidUtf8) {
    TempFolder folder;
    const std::string name = "N\x1b\x07\xff\xc2\x85\xc3\xa9<.DAT";
    folder.write(name, example);
    BinaryRun r = runNubocheck(folder, {"year", "--html", "2026", name});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("<title>N\xe2\x90\x9b\xe2\x90\x87\\xFF\\xC2\\x85\xc3\xa9&lt;.DAT in 2026</title>"),
              std::string::npos)
        << r.output.substr(0, 400);
    EXPECT_EQ(r.output.find_first_of("\x1b\x07\xff"), std::string::npos);
}

// The program of that name on PATH.
std::optional<std::string> onPath(const std::string& name) {
    std::string path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "/usr/bin:/bin";
    for (std::size_t at = 0; at <= path.size();) {
        std::size_t end = std::min(path.find(':', at), path.size());
        std::string program = path.substr(at, end - at) + "/" + name;
        if (end > at && ::access(program.c_str(), X_OK) == 0) return program;
        at = end + 1;
    }
    return std::nullopt;
}

// An interactive shell once it has run the setup line.
::testing::AssertionResult ready(testing::PseudoTerminal& shell, const std::string& setup) {
    shell.type(setup + "; echo lo''aded\n");
    if (shell.waitFor("loaded", 10000)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << shell.output;
}

// The shell's exit code once its line is emptied and it is told to exit.
int leave(testing::PseudoTerminal& shell) {
    shell.type(
        "\x15"
        "exit\n");
    return shell.finish(10000);
}

// The completions as cmake --install puts them under /usr/local (through DESTDIR), zsh's in a folder
// of zsh's own fpath, in a real interactive bash and zsh.
TEST(Completion, InstalledAndCompletingInBashAndZsh) {
    TempFolder root;
    std::vector<std::string> env = testing::cleanEnvironment({});
    env.push_back("DESTDIR=" + root.path());
    BinaryRun install =
        testing::runProcess(root, {CMAKE_COMMAND, "--install", NUBOCHECK_BUILD, "--prefix", "/usr/local"}, env, {});
    ASSERT_EQ(install.exitCode, 0) << install.output;
    std::string prefix = root / "usr/local";
    std::string bashFile = prefix + "/share/bash-completion/completions/nubocheck";
    std::string zshFolder = prefix + "/share/zsh/site-functions";
    ASSERT_TRUE(std::filesystem::exists(bashFile));
    ASSERT_TRUE(std::filesystem::exists(zshFolder + "/_nubocheck"));

    // Completes a line, then has the shell echo it: the line as completed.
    auto complete = [](testing::PseudoTerminal& shell, const std::string& typed, const std::string& completed) {
        shell.type(typed + "\t");
        // The completion drawn before the next keys, so that a slow shell does not take them as typed ahead.
        shell.waitFor(completed.substr(completed.rfind(' ') + 1), 5000);
        shell.type(
            "\x01"
            "echo \n");
        EXPECT_TRUE(shell.waitFor("\nnubocheck " + completed + "\r\n", 10000)) << typed << "\n" << shell.output;
    };
    std::optional<std::string> bashProgram = onPath("bash");
    ASSERT_TRUE(bashProgram);
    testing::PseudoTerminal bash(root.path(), {*bashProgram, "--norc", "--noprofile", "-i"}, {"TERM=dumb", "PS1=$ "},
                                 usersTerminal());
    ASSERT_TRUE(ready(bash, "source '" + bashFile + "'"));
    complete(bash, "nubocheck ne", "next");
    complete(bash, "nubocheck next --c", "next --color=");
    complete(bash, "nubocheck next --color=al", "next --color=always");
    complete(bash, "nubocheck days --color n", "days --color never");
    complete(bash, "nubocheck lint --j", "lint --json");
    complete(bash, "nubocheck convert --to-u", "convert --to-utf8");
    bash.type("nubocheck \t\t");  // the list of all
    EXPECT_TRUE(bash.waitFor("convert", 10000)) << bash.output;
    EXPECT_EQ(leave(bash), 0);

    std::optional<std::string> zshProgram = onPath("zsh");
    if (!zshProgram) GTEST_SKIP() << "no zsh";
    BinaryRun fpath = testing::runProcess(root, {*zshProgram, "-f", "-c", "print -l $fpath"}, env, {});
    EXPECT_NE(fpath.output.find("/usr/local/share/zsh/site-functions\n"), std::string::npos) << fpath.output;
    testing::PseudoTerminal zsh(root.path(), {*zshProgram, "-f", "-i"}, {"TERM=dumb", "HOME=" + root.path()},
                                usersTerminal());
    ASSERT_TRUE(ready(zsh, "fpath=('" + zshFolder + "' $fpath); autoload -U compinit; compinit -u -D"));
    complete(zsh, "nubocheck ne", "next");
    complete(zsh, "nubocheck convert --to-u", "convert --to-utf8");
    complete(zsh, "nubocheck year --color=al", "year --color=always");
    EXPECT_EQ(leave(zsh), 0);
}

}  // namespace
}  // namespace nubo::check
