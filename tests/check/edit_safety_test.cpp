// edit and convert against a hostile setting, as the real binary: links that
// another user plants in a shared folder, a change made while the editor is
// open, read-only files and hard links, huge files and little memory, and
// signals that end the edit.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "file_bytes.h"
#include "pseudo_terminal.h"
#include "run_binary.h"
#include "run_nubocheck.h"

namespace nubo::check {
namespace {

using testing::BinaryOptions;
using testing::BinaryRun;
using testing::TempFolder;
namespace fs = std::filesystem;

const std::string data = "t\r\n-E\r\nECHO old\r\n\x1a";
const std::string edited = "t\n-E\nECHO new\n";
const std::string written = "t\r\n-E\r\nECHO new\r\n\x1a";
const std::string secret = "root's own\n";

#if defined(__SANITIZE_ADDRESS__)
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A folder that every user may reach, with a folder in it like /tmp (root's,
// 1777), the editor's script, and the data file there.
struct SharedFolder : TempFolder {
    std::string shared = *this / "shared";
    SharedFolder() {
        fs::permissions(path(), fs::perms(0755));
        fs::create_directory(shared);
        fs::permissions(shared, fs::perms(01777));
        write("secret", secret);
        fs::permissions(*this / "secret", fs::perms(0600));
        write("text", edited);
        write("shared/NUBO.DAT", data);
    }
    // The editor: the edited text into the copy, then this shell line in the shared folder.
    BinaryOptions editor(const std::string& meanwhile = "") const {
        write("editor.sh", "cat '" + *this / "text" + "' > \"$1\"\ncd '" + shared + "' && " +
                               (meanwhile.empty() ? ":" : meanwhile) + "\n");
        fs::permissions(*this / "editor.sh", fs::perms(0755));
        BinaryOptions options;
        options.env["VISUAL"] = "sh " + *this / "editor.sh";
        options.env["TMPDIR"] = path();
        options.unsetEnv = {"EDITOR"};
        return options;
    }
};

// A shell line run as that user.
std::string as(unsigned user, const std::string& line) {
    return "setpriv --reuid=" + std::to_string(user) + " --regid=" + std::to_string(user) + " --clear-groups sh -c '" +
           line + "'";
}

BinaryRun inShared(const SharedFolder& folder, const std::string& arguments, BinaryOptions options,
                   std::optional<unsigned> user = std::nullopt) {
    options.args = words(arguments);
    options.errorsToOutput = true;
    options.asUser = user;
    options.inChild = [&] { (void)!::chdir(folder.shared.c_str()); };
    return testing::runProgram(folder, user ? testing::reachableCopy(NUBOCHECK_BINARY) : NUBOCHECK_BINARY, options);
}

std::vector<std::string> leftIn(const std::string& folder, const std::string& prefix) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().rfind(prefix, 0) == 0) names.push_back(entry.path().string());
    return names;
}

// Another user's link in a shared folder is not followed, whether it was
// there before or put there while the editor ran: the file it leads to keeps
// its text, and the edited text is kept.
TEST(EditSafety, AnotherUsersLinkInASharedFolderIsNotFollowed) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to be the user whom another one's link would fool";
    const unsigned nobody = testing::nobody;
    struct Row {
        const char* label;
        std::string before;     // done in the shared folder before nubocheck runs
        std::string meanwhile;  // done by the editor, in the shared folder
        std::string arguments;
    } rows[] = {
        {"there before", "rm NUBO.DAT; ln -s ../secret NUBO.DAT", "", "edit --no-terminal"},
        {"swapped in while the editor runs", "", as(nobody, "rm -f NUBO.DAT; ln -s ../secret NUBO.DAT"),
         "edit --no-terminal"},
        {"convert's output", "ln -s ../secret out.dat", "", "convert --to-dat ../text out.dat"},
    };
    for (const Row& row : rows) {
        SharedFolder folder;
        ::chown((folder.shared + "/NUBO.DAT").c_str(), nobody, nobody);
        if (!row.before.empty()) {
            ASSERT_EQ(std::system(("cd " + folder.shared + " && " + as(nobody, row.before)).c_str()), 0);
        }
        BinaryRun r = inShared(folder, row.arguments, folder.editor(row.meanwhile));
        EXPECT_EQ(r.exitCode, 2) << row.label << "\n" << r.output;
        EXPECT_TRUE(contains(r.output, "a symbolic link of another user in a folder that anyone may write to"))
            << row.label << "\n"
            << r.output;
        EXPECT_EQ(folder.read("secret"), secret) << row.label;
        if (!row.meanwhile.empty()) {
            std::vector<std::string> kept = leftIn(folder.path(), "nubocheck-");
            ASSERT_EQ(kept.size(), 1u) << row.label;
            EXPECT_TRUE(contains(r.output, "your text is kept in " + kept[0] + "/NUBO.DAT.txt")) << r.output;
        }
        EXPECT_TRUE(leftIn(folder.shared, ".").empty()) << row.label;
    }
}

// The rule refuses no more than that: the user's own link and the folder
// owner's are followed, for root and for nobody; nobody is refused a third
// user's link.
TEST(EditSafety, OwnAndFolderOwnersLinksAreFollowed) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to act as three users";
    const unsigned nobody = testing::nobody, third = nobody - 1;
    struct Row {
        const char* label;
        std::optional<unsigned> user;  // who runs nubocheck
        unsigned linkOwner;
        bool followed;
    } rows[] = {
        {"root's own link", std::nullopt, 0, true},
        {"nobody's own link", nobody, nobody, true},
        {"the folder owner's link, for nobody", nobody, 0, true},
        {"a third user's link, for nobody", nobody, third, false},
    };
    for (const Row& row : rows) {
        SharedFolder folder;
        fs::create_directory(folder / "own");
        std::string target = folder / "own/target.dat";
        folder.write("own/target.dat", data);
        unsigned owner = row.user.value_or(0);
        ::chown((folder / "own").c_str(), owner, owner);
        ::chown(target.c_str(), owner, owner);
        fs::remove(folder.shared + "/NUBO.DAT");
        fs::create_symlink(target, folder.shared + "/NUBO.DAT");
        ::lchown((folder.shared + "/NUBO.DAT").c_str(), row.linkOwner, row.linkOwner);
        BinaryOptions options = folder.editor();
        if (row.user) options.env["TMPDIR"] = folder.shared;
        BinaryRun r = inShared(folder, "edit --no-terminal", options, row.user);
        EXPECT_EQ(r.exitCode, row.followed ? 0 : 2) << row.label << "\n" << r.output;
        EXPECT_EQ(folder.read("own/target.dat"), row.followed ? written : data) << row.label;
        EXPECT_TRUE(fs::is_symlink(folder.shared + "/NUBO.DAT")) << row.label;
    }
}

// Someone else's change while the editor was open is not written over
// without a terminal to ask on: it stays, and the edited text is kept.
TEST(EditSafety, AChangeMadeMeanwhileIsNotWrittenOver) {
    struct Row {
        const char* label;
        std::string name;
        std::string meanwhile;
        std::optional<std::string> left;  // what the file holds after
    } rows[] = {
        {"changed", "NUBO.DAT", "printf 'theirs' > NUBO.DAT", "theirs"},
        {"replaced by a new file", "NUBO.DAT", "printf 'theirs' > x; mv x NUBO.DAT", "theirs"},
        {"removed", "NUBO.DAT", "rm NUBO.DAT", std::nullopt},
        {"made while it did not exist", "new.dat", "printf 'theirs' > new.dat", "theirs"},
    };
    for (const Row& row : rows) {
        SharedFolder folder;
        BinaryRun r = inShared(folder, "edit --no-terminal " + row.name, folder.editor(row.meanwhile));
        EXPECT_EQ(r.exitCode, 2) << row.label << "\n" << r.output;
        EXPECT_EQ(folder.read("shared/" + row.name), row.left) << row.label;
        EXPECT_TRUE(contains(r.output, "nubocheck: " + row.name + " was changed by someone else while you edited it\n"))
            << row.label << "\n"
            << r.output;
        std::vector<std::string> kept = leftIn(folder.path(), "nubocheck-");
        ASSERT_EQ(kept.size(), 1u) << row.label;
        std::string copy = kept[0] + "/" + row.name + ".txt";
        EXPECT_TRUE(contains(r.output, "your text is kept in " + copy)) << r.output;
        EXPECT_EQ(testing::fileBytes(copy), edited) << row.label;
    }
}

// On a terminal edit asks; the default keeps their change.
TEST(EditSafety, AsksOnTheTerminalBeforeWritingOverAChange) {
    for (std::string answer : {"w", ""}) {
        SharedFolder folder;
        BinaryOptions options = folder.editor("printf 'theirs' > NUBO.DAT");
        options.args = {"edit"};
        options.env["NO_COLOR"] = "";
        std::vector<std::string> argv = testing::commandLine(NUBOCHECK_BINARY, options);
        testing::PseudoTerminal edit(folder.shared, argv, testing::environmentFor(options), {});
        ASSERT_TRUE(edit.waitFor("(w)rite over their change or (q)uit without writing? [q] ", 10000)) << edit.output;
        edit.type(answer + "\n");
        EXPECT_EQ(edit.finish(10000), answer == "w" ? 0 : 2) << edit.output;
        EXPECT_EQ(folder.read("shared/NUBO.DAT"), answer == "w" ? written : "theirs") << answer;
    }
}

// A file without write bits is read-only for root too, as it is for nubo.
TEST(EditSafety, AFileWithoutWriteBitsIsNotReplacedEvenByRoot) {
    for (std::string arguments : {"edit --no-terminal", "convert --to-dat ../text NUBO.DAT"}) {
        SharedFolder folder;
        ::chmod((folder.shared + "/NUBO.DAT").c_str(), 0444);
        BinaryRun r = inShared(folder, arguments, folder.editor());
        EXPECT_EQ(r.exitCode, 2) << arguments << "\n" << r.output;
        EXPECT_TRUE(contains(r.output, "NUBO.DAT: it may not be written: it is read-only")) << r.output;
        EXPECT_EQ(folder.read("shared/NUBO.DAT"), data) << arguments;
    }
}

// A file with a second name: the name given gets the new text, the other
// keeps the old one, and edit and convert say so.
TEST(EditSafety, HardLinksKeepTheOldText) {
    for (std::string arguments : {"edit --no-terminal", "convert --to-dat ../text NUBO.DAT"}) {
        SharedFolder folder;
        fs::create_hard_link(folder.shared + "/NUBO.DAT", folder.shared + "/OTHER.DAT");
        BinaryRun r = inShared(folder, arguments, folder.editor());
        EXPECT_EQ(r.exitCode, 0) << arguments << "\n" << r.output;
        EXPECT_EQ(folder.read("shared/NUBO.DAT"), written) << arguments;
        EXPECT_EQ(folder.read("shared/OTHER.DAT"), data) << arguments;
        EXPECT_TRUE(contains(r.output,
                             "nubocheck: NUBO.DAT is a new file now: the 1 other name of the old one (hard "
                             "links) keep the old text\n"))
            << r.output;
    }
}

// Over the size limit, a file, standard input or a sparse 10 GB file under
// a 3 GB address space is refused with a message; at the limit, the text
// behind the end mark comes through.
TEST(EditSafety, HugeFilesAreRefusedAndMemoryNeverRunsOut) {
    constexpr std::size_t limit = 1024 * 1024;
    TempFolder folder;
    std::string head = "t\r\n-E\r\nECHO x\r\n\x1a\r\n";
    auto ofSize = [&](std::size_t size) { return head + std::string(size - head.size() - 2, 'k') + "\r\n"; };
    folder.write("limit.dat", ofSize(limit));
    folder.write("over.dat", ofSize(limit + 1));
    {
        int fd = ::open((folder / "sparse.dat").c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_EQ(::ftruncate(fd, 10LL << 30), 0);
        ::close(fd);
    }
    BinaryOptions little;
    if (!sanitized)
        little.inChild = [] {
            struct rlimit as {
                3LL << 30, 3LL << 30
            };
            ::setrlimit(RLIMIT_AS, &as);
        };
    little.env["VISUAL"] = "true";
    struct Row {
        std::string arguments;
        std::optional<std::string> input;
        int exitCode;
    } rows[] = {
        {"convert --to-utf8 limit.dat limit.txt", std::nullopt, 0},
        {"convert --to-utf8 over.dat over.txt", std::nullopt, 2},
        {"convert --to-utf8 - over.txt", folder / "over.dat", 2},
        {"convert --to-utf8 sparse.dat sparse.txt", std::nullopt, 2},
        {"edit --no-terminal over.dat", std::nullopt, 2},
        {"edit --no-terminal sparse.dat", std::nullopt, 2},
    };
    for (const Row& row : rows) {
        BinaryOptions options = little;
        options.input = row.input;
        BinaryRun r = runNubocheck(folder, words(row.arguments), options);
        EXPECT_EQ(r.exitCode, row.exitCode) << row.arguments << "\n" << r.output;
        if (row.exitCode == 2) {
            EXPECT_TRUE(contains(r.output, "it is larger than 1048576 bytes, the most that edit and convert take"))
                << row.arguments << "\n"
                << r.output;
        }
    }
    EXPECT_EQ(folder.read("limit.txt"),
              "t\n-E\nECHO x\n\xE2\x90\x9A end mark\n" + std::string(limit - head.size() - 2, 'k') + "\n");
}

// With ever less memory, every command does its job or ends with a word:
// never an abort, from the least that the loader starts to a few megabytes
// more (an allocation fails at another step of the run each time).
TEST(EditSafety, NoCommandAbortsWhenMemoryRunsOut) {
    if (sanitized) GTEST_SKIP() << "a sanitizer's runtime needs far more address space than any limit here";
    TempFolder folder;
    folder.write("NUBO.DAT", std::string("t\r\n-D1\r\nECHO Monday\r\n-E\r\nECHO x\r\n\x1a") + std::string(9000, 'k'));
    folder.write("text", edited);
    const char* commands[] = {"lint",
                              "show --date 2026-12-21",
                              "year 2026",
                              "year --html 2026",
                              "next -n 400",
                              "days 2026-01-01 2030-12-31",
                              "convert --to-utf8 NUBO.DAT out.txt",
                              "convert --to-dat text out.dat",
                              "edit --no-terminal"};
    for (const char* command : commands)
        for (rlim_t kilobytes = 4096; kilobytes <= 8192; kilobytes += 128) {
            BinaryOptions options;
            options.env["VISUAL"] = "true";
            options.inChild = [kilobytes] {
                struct rlimit as {
                    kilobytes << 10, kilobytes << 10
                };
                ::setrlimit(RLIMIT_AS, &as);
            };
            BinaryRun r = runNubocheck(folder, words(command), options);
            EXPECT_GE(r.exitCode, 0) << command << " in " << kilobytes << " KB\n" << r.output;
            EXPECT_TRUE(r.exitCode == 0 || !r.output.empty()) << command << " in " << kilobytes << " KB";
        }
}

// A signal that ends an edit reaches the editor too; the edited copy is
// removed when nothing was edited and kept and named when something was; the
// data file stays as it was, with nothing beside it.
TEST(EditSafety, EndingSignalsEndTheEditCleanly) {
    struct Row {
        int signal;
        bool typed;     // the editor wrote into the copy before the signal
        bool question;  // the signal comes while edit asks (a lint error), not while the editor runs
    } rows[] = {
        {SIGTERM, false, false}, {SIGHUP, true, false}, {SIGPIPE, false, false},
        {SIGUSR1, true, false},  {SIGTERM, true, true},
    };
    for (const Row& row : rows) {
        SharedFolder folder;
        std::string label =
            std::string(strsignal(row.signal)) + (row.typed ? ", typed" : "") + (row.question ? ", while asking" : "");
        folder.write("text", row.question ? "t\n-D1\nx\n\xE2\x90\x9A end mark\n-E\ny\n" : edited);
        std::string editor =
            std::string(row.typed ? "cat ../text > \"$1\"\n" : "") +
            (row.question ? "echo done > ../ready\n"
                          : "trap 'echo got > ../got; exit 1' HUP TERM PIPE USR1\necho ready > ../ready\n"
                            "i=0; while [ $i -lt 500 ]; do sleep 0.02; i=$((i + 1)); done\n");
        folder.write("editor.sh", editor);
        BinaryOptions options;
        options.env["VISUAL"] = "sh " + folder / "editor.sh";
        options.env["TMPDIR"] = folder.path();
        options.unsetEnv = {"EDITOR"};
        options.args = {"edit", "--no-terminal"};
        options.errorsToOutput = true;
        options.inChild = [&] { (void)!::chdir(folder.shared.c_str()); };
        // A question waits on an input that never ends.
        std::string fifo = folder / "answers";
        ::mkfifo(fifo.c_str(), 0600);
        int answers = ::open(fifo.c_str(), O_RDWR);
        options.input = fifo;
        testing::StartedProcess edit(folder, testing::commandLine(NUBOCHECK_BINARY, options),
                                     testing::environmentFor(options), options);
        for (int i = 0; i < 1000 && !fs::exists(folder / "ready"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(row.question ? 300 : 50));
        ::kill(edit.pid(), row.signal);
        BinaryRun r = edit.finish();
        ::close(answers);
        EXPECT_EQ(r.exitCode, -row.signal) << label << "\n" << r.output;
        if (!row.question) {
            EXPECT_EQ(folder.read("got"), "got\n") << label;
        }
        EXPECT_EQ(folder.read("shared/NUBO.DAT"), data) << label;
        EXPECT_TRUE(leftIn(folder.shared, ".").empty()) << label;
        std::vector<std::string> kept = leftIn(folder.path(), "nubocheck-");
        if (row.typed) {
            ASSERT_EQ(kept.size(), 1u) << label;
            EXPECT_TRUE(contains(r.output, "; your text is kept in " + kept[0] + "/NUBO.DAT.txt\n")) << label << "\n"
                                                                                                     << r.output;
        } else {
            EXPECT_TRUE(kept.empty()) << label << "\n" << r.output;
        }
    }
}

// TZ naming a FIFO or a folder: today is UTC's, as for an unreadable zone,
// where the C library would wait for a writer for ever.
TEST(EditSafety, ATimeZoneThatIsNotAFileIsUtc) {
    TempFolder folder;
    folder.write("NUBO.DAT", data);
    ASSERT_EQ(::mkfifo((folder / "zone").c_str(), 0600), 0);
    BinaryOptions utc;
    utc.env["TZ"] = "UTC";
    std::string expected = runNubocheck(folder, {"show"}, utc).output;
    for (std::string zone : {":" + folder / "zone", folder / "zone", folder.path()}) {
        BinaryOptions options;
        options.env["TZ"] = zone;
        options.inChild = [] { ::alarm(20); };  // what waits for ever ends here
        BinaryRun r = runNubocheck(folder, {"show"}, options);
        EXPECT_EQ(r.exitCode, 0) << zone << "\n" << r.output;
        EXPECT_EQ(r.output, expected) << zone;
    }
}

}  // namespace
}  // namespace nubo::check
