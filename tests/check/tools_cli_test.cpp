// nubocheck's next, days, convert and edit as the real binary, edit through a
// scripted editor and on a real pseudo-terminal.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "run_binary.h"

namespace nubo::check {
namespace {

using testing::TempFolder;

struct Result {
    int exitCode;
    std::string output;  // standard output and errors
};

// nubocheck in the folder through the shell: environment is put in front, input fed from a file.
Result run(const TempFolder& folder, const std::string& arguments, const std::string& environment = "",
           const std::string& input = "") {
    folder.write(".input", input);
    std::string command = "cd '" + folder.path() + "' && env -u VISUAL -u EDITOR NO_COLOR= TERM=dumb " + environment +
                          " " + NUBOCHECK_BINARY + " " + arguments + " < .input 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    Result result{-1, ""};
    char chunk[4096];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) result.output.append(chunk, n);
    int status = ::pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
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
        {"next -n 2 --from 2026-12-21", R"(-MD1225  line 2  ECHO Christmas
  2026-12-25 Fri
  2027-12-25 Sat
-MW0520  line 4  ECHO May
  2027-05-09 Sun
  2028-05-14 Sun
-D1  line 6  -S echo hi
  2026-12-21 Mon
  2026-12-28 Mon
-MD0230  line 10  never wins: February has no day 30
-E  line 12  ECHO \x82\xA0
  2026-12-22 Tue
  2026-12-23 Wed
-A  line 14  never wins: the alternate section is chosen only while GRPH is held (--grph)
)"},
        {"next --grph -n 1 --from 2026-12-21 NUBO.DAT",
         R"(-MD1225  line 2  never wins: while GRPH is held only the alternate section (-A) is chosen
-MW0520  line 4  never wins: while GRPH is held only the alternate section (-A) is chosen
-D1  line 6  never wins: while GRPH is held only the alternate section (-A) is chosen
-MD0230  line 10  never wins: while GRPH is held only the alternate section (-A) is chosen
-E  line 12  never wins: while GRPH is held only the alternate section (-A) is chosen
-A  line 14  ECHO GRPH
  2026-12-21 Mon
)"},
        {"days 2026-12-24 2026-12-28", R"(2026-12-24 Thu  -E       line 12  next key line  ECHO \x82\xA0
2026-12-25 Fri  -MD1225  line 2   next key line  ECHO Christmas
2026-12-26 Sat  -E       line 12  next key line  ECHO \x82\xA0
2026-12-27 Sun  -E       line 12  next key line  ECHO \x82\xA0
2026-12-28 Mon  -D1      line 6   next key line  -S echo hi
)"},
    };
    for (const Row& row : rows) {
        Result r = run(folder, row.arguments);
        EXPECT_EQ(r.exitCode, 0) << row.arguments;
        EXPECT_EQ(r.output, row.output) << row.arguments;
    }
    folder.write("short.dat", "t\r\n-D1\r\nx\r\n");
    EXPECT_EQ(run(folder, "days 2026-12-20 2026-12-21 short.dat").output,
              "2026-12-20 Sun  -            no-data message\n"
              "2026-12-21 Mon  -D1  line 2  error 5 (a line without end)  x\n");
    folder.write("tiny.dat", "ab");
    EXPECT_EQ(run(folder, "days 2026-12-21 2026-12-21 tiny.dat").output, "2026-12-21 Mon  -  invalid-file message\n");
    EXPECT_EQ(run(folder, "days --color=always 2026-12-25 2026-12-25").output,
              "2026-12-25 Fri  \x1b[31m-MD1225\x1b[0m  line 2  next key line  ECHO Christmas\n");
    // Today reversed, on the faked day.
    // faketime preloads itself ahead of the sanitizer runtime of a sanitizer build.
    std::string christmas =
        "ASAN_OPTIONS=verify_asan_link_order=0 " + std::string(NUBO_FAKETIME) + " '2026-12-25 12:00:00'";
    EXPECT_EQ(run(folder, "days --color=always 2026-12-24 2026-12-25", christmas).output,
              "2026-12-24 Thu  \x1b[32m-E\x1b[0m       line 12  next key line  ECHO \\x82\\xA0\n"
              "\x1b[7m2026-12-25 Fri\x1b[0m  \x1b[31m-MD1225\x1b[0m  line 2   next key line  ECHO Christmas\n");
    std::string next = run(folder, "next --color=always -n 2 --from 2026-12-21", christmas).output;
    EXPECT_EQ(next.rfind("\x1b[31m-MD1225\x1b[0m  line 2  ECHO Christmas\n  \x1b[7m2026-12-25 Fri\x1b[0m\n  2027-", 0),
              0u)
        << next;
    EXPECT_EQ(run(folder, "next --color=always -n 1 --from 2026-12-21 short.dat", christmas).output,
              "\x1b[36m-D1\x1b[0m  line 2  x  [ends in error 5 (a line without end)]\n  2026-12-21 Mon\n");
}

TEST(Tools, UsageErrors) {
    TempFolder folder;
    struct Row {
        const char* arguments;
        const char* says;
    } rows[] = {
        {"next -n 0", "nubocheck: next: -n takes a count from 1 to 146097"},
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
        Result r = run(folder, row.arguments);
        EXPECT_EQ(r.exitCode, 2) << row.arguments;
        EXPECT_EQ(r.output.rfind(std::string(row.says) + "\nusage: nubocheck lint", 0), 0u) << r.output;
    }
    Result missing = run(folder, "next");
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_EQ(missing.output, "nubocheck: NUBO.DAT: no such file\n");
}

TEST(Convert, BothWaysThroughFilesAndPipes) {
    TempFolder folder;
    folder.write("NUBO.DAT", example);
    Result text = run(folder, "convert --to-utf8 NUBO.DAT");
    EXPECT_EQ(text.exitCode, 0);
    EXPECT_EQ(text.output, exampleText);
    folder.write("text.txt", exampleText);
    folder.write("old.dat", "old");
    ::chmod((folder / "old.dat").c_str(), 0640);
    EXPECT_EQ(run(folder, "convert --to-dat text.txt old.dat").exitCode, 0);
    EXPECT_EQ(folder.read("old.dat"), example);
    EXPECT_EQ(modeOf(folder / "old.dat"), 0640u);  // replaced, keeping its permissions
    EXPECT_EQ(run(folder, "convert --to-dat - new.dat", "", "t\r\n-E\r\nx\r\n").exitCode, 0);  // CR LF in
    EXPECT_EQ(folder.read("new.dat"), "t\r\n-E\r\nx\r\n\x1a");

    Result refused = run(folder, "convert --to-dat - out.dat", "", "t\n-E\nECHO \xe2\x82\xac\n");
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.output,
              "nubocheck: standard input:3:6: \"\xe2\x82\xac\" cannot be written in Shift-JIS (CP932)\n");
    EXPECT_FALSE(folder.read("out.dat"));

    // An unclosed last section: lint's error stops the write unless --force.
    std::string unclosed = "t\n-D1\nx\n\xE2\x90\x9A end mark\n-E\ny\n";
    Result stopped = run(folder, "convert --to-dat - out.dat", "", unclosed);
    EXPECT_EQ(stopped.exitCode, 1);
    EXPECT_NE(stopped.output.find("out.dat:5:1: error: "), std::string::npos) << stopped.output;
    EXPECT_NE(stopped.output.find("nubocheck: out.dat not written: lint found an error (--force writes it anyway)\n"),
              std::string::npos);
    EXPECT_FALSE(folder.read("out.dat"));
    EXPECT_EQ(run(folder, "convert --to-dat --force - out.dat", "", unclosed).exitCode, 1);
    EXPECT_EQ(folder.read("out.dat"), "t\r\n-D1\r\nx\r\n\x1a\r\n-E\r\ny\r\n");

    folder.write("lf.dat", "t\n-E\nx\n");
    Result lf = run(folder, "convert --to-utf8 lf.dat");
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

struct EditFolder : TempFolder {
    EditFolder() {
        write("editor.sh", editorScript);
        write("NUBO.DAT", example);
        ::chmod((*this / "NUBO.DAT").c_str(), 0640);
    }
    std::string visual() const { return "VISUAL='sh " + *this / "editor.sh" + "'"; }
};

const std::string good = "t\n-E\nECHO \xe3\x81\x84\n";  // no end mark: one is added
const std::string unclosed = "t\n-D1\nx\n\xE2\x90\x9A end mark\n-E\ny\n";

TEST(Edit, WritesBackAsShiftJisWithCrLfAndTheEndMark) {
    EditFolder folder;
    folder.write("text.1", good);
    Result r = run(folder, "edit --no-terminal", folder.visual());
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output, "nubocheck: NUBO.DAT written\n");
    EXPECT_EQ(folder.read("NUBO.DAT"), "t\r\n-E\r\nECHO \x82\xa2\r\n\x1a");
    EXPECT_EQ(modeOf(folder / "NUBO.DAT"), 0640u);
    EXPECT_EQ(folder.read("modes.1"), "600\n700\n");  // a private copy in a private folder
    EXPECT_EQ(folder.read("seen.1"), exampleText);
    std::string copy = folder.read("path.1")->substr(0, folder.read("path.1")->size() - 1);
    EXPECT_EQ(copy.substr(copy.rfind('/')), "/NUBO.DAT.txt");
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(copy).parent_path()));  // gone, with the copy

    // A file not there yet: an empty text, and the file made when something was written.
    Result made = run(folder, "edit --no-terminal new.dat", folder.visual());  // round 2: no text.2, the editor fails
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
    Result failed = run(folder, "edit --no-terminal", folder.visual());  // no text.1: the editor exits 3
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_EQ(failed.output, "nubocheck: the editor (sh " + folder / "editor.sh" +
                                 ") failed: it ended with exit status 3\nnubocheck: NUBO.DAT is left as it is\n");
    EXPECT_EQ(folder.read("seen.1"), exampleText);
    EXPECT_EQ(folder.read("NUBO.DAT"), example);

    Result unchanged = run(folder, "edit --no-terminal", "VISUAL=true");
    EXPECT_EQ(unchanged.exitCode, 0);
    EXPECT_EQ(unchanged.output, "nubocheck: no changes made to NUBO.DAT\n");
    EXPECT_EQ(folder.read("NUBO.DAT"), example);
    EXPECT_EQ(modeOf(folder / "NUBO.DAT"), 0640u);

    Result noTerminal = run(folder, "edit", folder.visual());
    EXPECT_EQ(noTerminal.exitCode, 2);
    EXPECT_EQ(noTerminal.output, "nubocheck: edit needs a terminal (--no-terminal edits without one)\n");

    folder.write("NUBO.DAT", "t\r\n-E\r\nx\ny\r\n\x1a");
    Result lf = run(folder, "edit --no-terminal", folder.visual());
    EXPECT_EQ(lf.exitCode, 1);
    EXPECT_EQ(lf.output,
              "nubocheck: NUBO.DAT:3:2: cannot be edited without changing it: the line ends in LF alone, which an "
              "editor would turn into a line end of its own\nnubocheck: NUBO.DAT is left as it is\n");
    EXPECT_EQ(folder.read("rounds"), "1\n");  // the editor was not started again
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
        Result r = run(folder, "edit --no-terminal", folder.visual(), row.answers);
        EXPECT_EQ(r.exitCode, row.exitCode) << row.label << "\n" << r.output;
        EXPECT_EQ(*folder.read("NUBO.DAT"), row.written.empty() ? example : row.written) << row.label;
        EXPECT_EQ(modeOf(folder / "NUBO.DAT"), 0640u) << row.label;
        if (!row.text2.empty()) {
            EXPECT_EQ(folder.read("seen.2"), row.text1) << row.label;  // the text as the user left it
        }
    }
}

// A program on a real pseudo-terminal: read what it writes until a text
// comes, type, and read on to its end.
class OnTerminal {
public:
    explicit OnTerminal(const std::string& command) {
        child_ = ::forkpty(&terminal_, nullptr, nullptr, nullptr);
        if (child_ == 0) {
            ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
    }
    ~OnTerminal() {
        ::close(terminal_);
        if (status_ < 0) ::waitpid(child_, &status_, 0);
    }
    OnTerminal(const OnTerminal&) = delete;
    OnTerminal& operator=(const OnTerminal&) = delete;

    // Whether the text came (within 10 seconds of silence).
    bool readUntil(const std::string& text) {
        while (out_.find(text, seen_) == std::string::npos) {
            pollfd p{terminal_, POLLIN, 0};
            if (::poll(&p, 1, 10000) <= 0) return false;
            char chunk[4096];
            ssize_t n = ::read(terminal_, chunk, sizeof chunk);
            if (n <= 0) return false;
            out_.append(chunk, static_cast<std::size_t>(n));
        }
        seen_ = out_.find(text, seen_) + text.size();
        return true;
    }
    void type(const std::string& keys) {
        ASSERT_EQ(::write(terminal_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    }
    int exitCode() {
        readUntil(std::string(1, '\0'));  // to the end
        ::waitpid(child_, &status_, 0);
        return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
    }
    const std::string& output() const { return out_; }

private:
    int terminal_ = -1;
    pid_t child_ = -1;
    int status_ = -1;
    std::string out_;
    std::size_t seen_ = 0;
};

// The question on a real terminal: the user answers "w".
TEST(Edit, AsksOnTheTerminal) {
    EditFolder folder;
    folder.write("text.1", unclosed);
    OnTerminal edit("cd '" + folder.path() + "' && env -u EDITOR " + folder.visual() + " " + NUBOCHECK_BINARY +
                    " edit");
    ASSERT_TRUE(edit.readUntil("(e)dit again, (w)rite anyway or (q)uit without writing? [e] ")) << edit.output();
    edit.type("w\n");
    EXPECT_EQ(edit.exitCode(), 0) << edit.output();
    EXPECT_NE(edit.output().find("NUBO.DAT:5:1: error: "), std::string::npos) << edit.output();
    EXPECT_NE(edit.output().find("nubocheck: NUBO.DAT written"), std::string::npos) << edit.output();
    EXPECT_EQ(folder.read("NUBO.DAT"), "t\r\n-D1\r\nx\r\n\x1a\r\n-E\r\ny\r\n");
}

// The completions as cmake --install puts them, in a real interactive bash and zsh.
TEST(Completion, InstalledAndCompletingInBashAndZsh) {
    TempFolder prefix;
    std::string install =
        std::string(CMAKE_COMMAND) + " --install '" + NUBOCHECK_BUILD + "' --prefix '" + prefix.path() + "' >/dev/null";
    ASSERT_EQ(std::system(install.c_str()), 0);
    std::string bashFile = prefix / "share/bash-completion/completions/nubocheck";
    std::string zshFolder = prefix / "share/zsh/vendor-completions";
    ASSERT_TRUE(std::filesystem::exists(bashFile));
    ASSERT_TRUE(std::filesystem::exists(zshFolder + "/_nubocheck"));

    // Completes a line, then has the shell echo it: the line as completed.
    auto complete = [](OnTerminal& shell, const std::string& typed, const std::string& completed) {
        shell.type(typed + "\t");
        ::usleep(300000);
        shell.type(
            "\x01"
            "echo \n");
        EXPECT_TRUE(shell.readUntil("\nnubocheck " + completed + "\r\n")) << typed << "\n" << shell.output();
    };
    OnTerminal bash("env -i TERM=dumb PS1='$ ' bash --norc --noprofile -i");
    bash.type("source '" + bashFile + "'; echo lo''aded\n");
    ASSERT_TRUE(bash.readUntil("loaded")) << bash.output();
    complete(bash, "nubocheck ne", "next");
    complete(bash, "nubocheck next --c", "next --color=");
    complete(bash, "nubocheck next --color=al", "next --color=always");
    complete(bash, "nubocheck days --color n", "days --color never");
    complete(bash, "nubocheck lint --j", "lint --json");
    complete(bash, "nubocheck convert --to-u", "convert --to-utf8");
    bash.type("nubocheck \t\t");  // the list of all
    EXPECT_TRUE(bash.readUntil("convert")) << bash.output();
    bash.type(
        "\x15"
        "exit\n");
    EXPECT_EQ(bash.exitCode(), 0);

    if (std::system("command -v zsh >/dev/null") != 0) GTEST_SKIP() << "no zsh";
    OnTerminal zsh("env -i TERM=dumb HOME='" + prefix.path() + "' zsh -f -i");
    zsh.type("fpath=('" + zshFolder + "' $fpath); autoload -U compinit; compinit -u -D; echo lo''aded\n");
    ASSERT_TRUE(zsh.readUntil("loaded")) << zsh.output();
    complete(zsh, "nubocheck ne", "next");
    complete(zsh, "nubocheck convert --to-u", "convert --to-utf8");
    complete(zsh, "nubocheck year --color=al", "year --color=always");
    zsh.type(
        "\x15"
        "exit\n");
    EXPECT_EQ(zsh.exitCode(), 0);
}

}  // namespace
}  // namespace nubo::check
