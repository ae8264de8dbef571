// The real binary in what a careless user or a hostile environment gives it:
// closed standard descriptors, signals in the middle of the run, a second
// run in the same folder, a umask without write bits, another user's link in
// a shared folder.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "run_binary.h"
#include "texts.h"

namespace nubo {
namespace {

using testing::BinaryOptions;
using testing::runNubo;
using testing::TempFolder;

const std::string report70 = texts::report(texts::error70, "0003:0210");
const std::string report75 = texts::report(texts::error75, "0003:0210");

// Lines enough to fill more than one 512-byte block of NUBO.BAT before the
// command: the first block is on disk, the rest of its last line in the
// buffer, while the command runs.
std::string manyLines() {
    std::string lines;
    for (int i = 0; i < 20; ++i)
        lines += "ECHO line " + std::to_string(100 + i) + " xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\r\n";
    return lines;
}

bool waitForFile(const TempFolder& folder, const std::string& name) {
    for (int i = 0; i < 500; ++i) {
        if (folder.read(name)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// NUBO started in the folder, standard output into a file; the test waits.
testing::StartedProcess startNubo(const TempFolder& folder) {
    return {folder, {NUBO_BINARY}, testing::environmentFor({}), {}};
}

// Closed standard descriptors are not NUBO's to give to its files: the banner
// never goes into NUBO.BAT, also with a command flushing the output early and
// more than a block of lines before it.
TEST(HostileEnvironment, ClosedStandardDescriptors) {
    const std::string lines = manyLines();
    for (const char* closing : {">&-", "<&- >&-", "<&- >&- 2>&-", "2>&-"}) {
        TempFolder folder;
        folder.write("NUBO.DAT", "t\r\n-E\r\n" + lines + "-S echo ran > ran.txt\r\nECHO last\r\n\x1a");
        std::string script = std::string("exec \"$0\" ") + closing;
        auto run =
            testing::runProcess(folder, {"/bin/sh", "-c", script, NUBO_BINARY}, testing::cleanEnvironment({}), {});
        EXPECT_EQ(run.exitCode, 0) << closing;
        EXPECT_EQ(folder.read("NUBO.BAT"), "\r\n" + lines + "ECHO last\r\n") << closing;
        EXPECT_EQ(folder.read("ran.txt"), "ran\n") << closing;
    }
}

// A signal that would end NUBO during a command: NUBO.BAT ends with the last
// whole line before the command, no later line is written or run, and NUBO
// ends by that signal.
TEST(HostileEnvironment, ASignalDuringACommandEndsTheRunBetweenTwoLines) {
    const std::string lines = manyLines();
    for (int signal : {SIGTERM, SIGHUP, SIGUSR1, SIGALRM}) {
        TempFolder folder;
        folder.write("NUBO.DAT", "t\r\n-E\r\n" + lines +
                                     "-S echo $$ > child.tmp; mv child.tmp child.txt; exec sleep 30\r\nECHO "
                                     "after\r\n-S echo ran > ran.txt\r\n\x1a");
        testing::StartedProcess nubo = startNubo(folder);
        ASSERT_TRUE(waitForFile(folder, "child.txt"));
        pid_t command = std::stoi(*folder.read("child.txt"));
        ::kill(nubo.pid(), signal);
        EXPECT_EQ(nubo.wait(), -signal) << signal;
        ::kill(command, SIGKILL);
        EXPECT_EQ(folder.read("NUBO.BAT"), "\r\n" + lines) << signal;
        EXPECT_FALSE(folder.read("ran.txt")) << signal;
    }
}

// The signal comes from the command itself, and the command ends at once: the
// run still ends right after it. SIGINT is no ending signal: Ctrl-C is
// ignored for the run.
TEST(HostileEnvironment, ASignalFromTheCommandEndsTheRunBehindIt) {
    const std::string lines = manyLines();
    struct Row {
        const char* kill;
        int ends;
        std::string batch;
    } rows[] = {
        {"kill -TERM $PPID", -SIGTERM, "\r\n" + lines},
        {"kill -HUP $PPID", -SIGHUP, "\r\n" + lines},
        {"kill -INT $PPID", 0, "\r\n" + lines + "ECHO after\r\n"},
    };
    for (const Row& row : rows) {
        TempFolder folder;
        folder.write("NUBO.DAT",
                     "t\r\n-E\r\n" + lines + "-S " + row.kill + "\r\nECHO after\r\n-S echo ran > ran.txt\r\n\x1a");
        testing::StartedProcess nubo = startNubo(folder);
        EXPECT_EQ(nubo.wait(), row.ends) << row.kill;
        EXPECT_EQ(folder.read("NUBO.BAT"), row.batch) << row.kill;
        EXPECT_EQ(folder.read("ran.txt").has_value(), row.ends == 0) << row.kill;
    }
}

// A second run in the folder while the first one's command runs: error 70,
// and the first run's file stays as the first run writes it.
TEST(HostileEnvironment, ASecondRunInTheFolderIsHeldOff) {
    TempFolder folder;
    const std::string lines = manyLines();
    folder.write(
        "NUBO.DAT",
        "t\r\n-E\r\n" + lines +
            "-S [ -e waiting ] || { touch waiting; i=0; while [ ! -e go ] && [ $((i+=1)) -lt 3000 ]; do sleep 0.01; "
            "done; }\r\n"
            "ECHO last\r\n\x1a");
    testing::StartedProcess first = startNubo(folder);
    ASSERT_TRUE(waitForFile(folder, "waiting"));
    BinaryOptions other;
    other.args = {"-@"};
    auto second = runNubo(folder, other);
    EXPECT_EQ(second.output, texts::banner + report70);
    EXPECT_EQ(second.exitCode, 0);
    folder.write("go", "");
    EXPECT_EQ(first.wait(), 0);
    EXPECT_EQ(folder.read("NUBO.BAT"), "\r\n" + lines + "ECHO last\r\n");
}

// A command of the first run that starts NUBO in the same folder: that run
// reports 70 at once, no run waits for the other.
TEST(HostileEnvironment, NuboInTheSameFolderFromACommand) {
    TempFolder folder;
    folder.write("NUBO.DAT",
                 "t\r\n-E\r\nECHO first\r\n-S [ -n \"$INNER\" ] || INNER=1 '" NUBO_BINARY "' -@\r\nECHO last\r\n\x1a");
    auto run = runNubo(folder, {});
    EXPECT_EQ(run.output, texts::banner + texts::banner + report70);
    EXPECT_EQ(folder.read("NUBO.BAT"), "\r\nECHO first\r\nECHO last\r\n");
}

// The lock is on this folder's file only: a command that runs NUBO in another
// folder runs it to its end, and so does the run after the first one.
TEST(HostileEnvironment, NuboInAnotherFolderFromACommand) {
    TempFolder folder, other;
    other.write("NUBO.DAT", "t\r\n-E\r\nECHO other\r\n\x1a");
    folder.write("NUBO.DAT",
                 "t\r\n-E\r\nECHO first\r\n-S cd '" + other.path() + "' && '" NUBO_BINARY "'\r\nECHO last\r\n\x1a");
    auto run = runNubo(folder, {});
    EXPECT_EQ(run.output, texts::banner + texts::banner);
    EXPECT_EQ(folder.read("NUBO.BAT"), "\r\nECHO first\r\nECHO last\r\n");
    EXPECT_EQ(other.read("NUBO.BAT"), "\r\nECHO other\r\n");
    EXPECT_EQ(runNubo(folder, {}).output, texts::banner + texts::banner);
}

// A umask that leaves no write bit: the file NUBO creates is its own; only a
// file found without write bits is read-only.
TEST(HostileEnvironment, AUmaskWithoutWriteBits) {
    for (mode_t mask : {0222, 0277, 0022}) {
        TempFolder folder;
        folder.write("NUBO.DAT", "t\r\n-E\r\nECHO x\r\n\x1a");
        BinaryOptions options;
        options.inChild = [mask] { ::umask(mask); };
        auto run = runNubo(folder, options);
        EXPECT_EQ(run.output, texts::banner) << std::oct << mask;
        EXPECT_EQ(folder.read("NUBO.BAT"), "\r\nECHO x\r\n") << std::oct << mask;
        struct stat st;
        ASSERT_EQ(::stat((folder / "NUBO.BAT").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask) << std::oct << mask;
        auto again = runNubo(folder, options);
        EXPECT_EQ(again.output, texts::banner + ((st.st_mode & 0222) == 0 ? report75 : "")) << std::oct << mask;

        // Through a link to a file not there yet: the file this run creates where it points is its own too.
        TempFolder linked;
        linked.write("NUBO.DAT", "t\r\n-E\r\nECHO x\r\n\x1a");
        std::filesystem::create_symlink("target.bat", linked / "NUBO.BAT");
        EXPECT_EQ(runNubo(linked, options).output, texts::banner) << std::oct << mask;
        EXPECT_EQ(linked.read("target.bat"), "\r\nECHO x\r\n") << std::oct << mask;
    }
}

// In a folder anyone may write to and only owners delete from, another
// user's NUBO.BAT link is refused, as the kernel's protected_symlinks would:
// root is not made to write where that user points. The user's own links,
// the folder owner's, and any link elsewhere are followed.
TEST(HostileEnvironment, AnotherUsersLinkInASharedFolder) {
    const bool root = ::geteuid() == 0;
    constexpr uid_t stranger = 54321;
    struct Row {
        const char* what;
        mode_t folderMode;
        bool asNobody;
        std::optional<uid_t> linkOwner;  // none: the running user's own
        bool followed;
    } rows[] = {
        {"my own link in a shared folder", 01777, false, std::nullopt, true},
        {"a link in my own folder", 0777, false, std::nullopt, true},
        {"root: another user's link in a shared folder", 01777, false, testing::nobody, false},
        {"root: another user's link in a folder not shared", 0777, false, testing::nobody, true},
        {"root: a sticky folder that not everybody may write", 01755, false, testing::nobody, true},
        {"nobody: a stranger's link in a shared folder", 01777, true, stranger, false},
        {"nobody: the folder owner's link in a shared folder", 01777, true, 0, true},
        {"nobody: nobody's own link in a shared folder", 01777, true, testing::nobody, true},
    };
    for (const Row& row : rows) {
        if (!root && (row.asNobody || row.linkOwner)) continue;
        TempFolder folder, target;
        ASSERT_EQ(::chmod(target.path().c_str(), 0777), 0);
        target.write("victim", "kept\r\n");
        ASSERT_EQ(::chmod((target / "victim").c_str(), 0666), 0);
        folder.write("NUBO.DAT", "t\r\n-E\r\nECHO x\r\n\x1a");
        ASSERT_EQ(::chmod((folder / "NUBO.DAT").c_str(), 0644), 0);
        ASSERT_EQ(::symlink((target / "victim").c_str(), (folder / "NUBO.BAT").c_str()), 0);
        uid_t owner = row.linkOwner.value_or(row.asNobody ? testing::nobody : ::geteuid());
        if (root) {
            ASSERT_EQ(::lchown((folder / "NUBO.BAT").c_str(), owner, owner), 0);
        }
        ASSERT_EQ(::chmod(folder.path().c_str(), row.folderMode), 0);
        BinaryOptions options;
        if (row.asNobody) options.asUser = testing::nobody;
        auto run = runNubo(folder, options);
        EXPECT_EQ(run.output, texts::banner + (row.followed ? "" : report75)) << row.what;
        EXPECT_EQ(target.read("victim"), row.followed ? "\r\nECHO x\r\n" : "kept\r\n") << row.what;
        EXPECT_EQ(run.exitCode, 0) << row.what;
    }
}

// TZ naming a FIFO, a device or a folder, absolute or under TZDIR: the zone
// is taken as an unreadable one is (UTC), where the C library would wait for
// a writer for ever, holding NUBO.BAT's lock meanwhile.
TEST(HostileEnvironment, ATimeZoneThatIsNotAFile) {
    TempFolder folder;
    folder.write("NUBO.DAT", "t\r\n-E\r\nECHO x\r\n\x1a");
    ASSERT_EQ(::mkfifo((folder / "zone").c_str(), 0600), 0);
    struct Row {
        std::string tz;
        bool underTzdir;
    } rows[] = {{":" + folder / "zone", false},
                {folder / "zone", false},
                {"zone", true},
                {":/dev/null", false},
                {folder.path(), false}};
    for (const Row& row : rows) {
        BinaryOptions options;
        options.env["TZ"] = row.tz;
        if (row.underTzdir) options.env["TZDIR"] = folder.path();
        options.inChild = [] { ::alarm(20); };  // what waits for ever ends here
        auto run = runNubo(folder, options);
        EXPECT_EQ(run.exitCode, 0) << row.tz << "\n" << run.output;
        EXPECT_EQ(folder.read("NUBO.BAT"), "\r\nECHO x\r\n") << row.tz;
    }
}

}  // namespace
}  // namespace nubo
