// The real binary with real files and a real interpreter, for what the
// shared table cannot say.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "run_binary.h"
#include "texts.h"

namespace nubo {
namespace {

using testing::BinaryOptions;
using testing::runNubo;
using testing::TempFolder;

// The reports expected when NUBO.BAT is read-only or a folder, and when the interpreter for a "-S"
// line cannot be started.
const std::string report75 = texts::report(texts::error75, "0003:0210");
const std::string report5Command = texts::report(texts::error5, "0004:0340");

// The record before the command is still in the batch buffer when the command runs, and the old
// content is cut only at the first write to disk. So cat still reads "old", although NUBO.BAT is
// already open.
TEST(Binary, RealInterpreterSeesTheOldBatchFile) {
    TempFolder folder;
    folder.write("NUBO.DAT", "t\r\n-E\r\n-S cat NUBO.BAT > seen.txt; echo ran > ran.txt\r\nECHO done\r\n\x1a");
    folder.write("NUBO.BAT", "old\r\n");
    BinaryOptions options;
    options.unsetEnv.push_back("COMSPEC");  // /bin/sh stands in
    auto run = runNubo(folder, options);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output, texts::banner);
    EXPECT_EQ(folder.read("seen.txt"), "old\r\n");
    EXPECT_EQ(folder.read("ran.txt"), "ran\n");
    // The copy starts right after the key "-E", so the rest of the key line, which is empty,
    // becomes the first record. That is the CR LF at the front here and in the other tests.
    EXPECT_EQ(folder.read("NUBO.BAT"), "\r\nECHO done\r\n");
}

TEST(Binary, CommandOutputComesBetweenNubosOwnLines) {
    TempFolder folder;
    folder.write("NUBO.DAT", "t\r\n-E\r\n-S printf 'from the command\\n'\r\n-S exit 7\r\n\x1a");
    auto run = runNubo(folder, {});
    // This order holds only if the banner has left NUBO before the interpreter starts writing to
    // the same output.
    EXPECT_EQ(run.output, texts::banner + "from the command\n");
    EXPECT_EQ(run.exitCode, 0);  // a command's own status does not matter
}

TEST(Binary, ComspecNamesTheInterpreter) {
    TempFolder folder;
    folder.write("NUBO.DAT", "t\r\n-E\r\n-S echo hi\r\nnext\r\n\x1a");
    struct Row {
        std::map<std::string, std::string> env;
        std::string output;
        // A lone CR LF is the record from the rest of the key line: it was buffered before the
        // command failed to start, and the error ends the copy before "next" is reached.
        std::optional<std::string> batch;
    } rows[] = {
        {{{"COMSPEC", "/bin/sh"}}, texts::banner + "hi\n", "\r\nnext\r\n"},
        {{{"COMSPEC", folder / "no-such-interpreter"}}, texts::banner + report5Command, "\r\n"},
        {{{"COMSPEC", folder.path()}}, texts::banner + report5Command, "\r\n"},                   // not executable
        {{{"comspec", folder / "no-such-interpreter"}}, texts::banner + "hi\n", "\r\nnext\r\n"},  // exact name only
    };
    // The rows share one folder, so each run also has to replace the NUBO.BAT that the row before
    // it left.
    for (const Row& row : rows) {
        BinaryOptions options;
        options.env = row.env;
        auto run = runNubo(folder, options);
        EXPECT_EQ(run.output, row.output);
        EXPECT_EQ(folder.read("NUBO.BAT"), row.batch);
        EXPECT_EQ(run.exitCode, 0);
    }
}

// A read-only NUBO.BAT is read-only for everybody: root, whom the system
// would let write it, sees what a normal user sees.
TEST(Binary, ReadOnlyBatchFileForRootAndForAUser) {
    // No value means the user running the test. Switching to another user takes root's rights, so
    // that second run is added only for root.
    std::vector<std::optional<unsigned>> users = {std::nullopt};
    if (::geteuid() == 0) users.push_back(testing::nobody);
    for (const auto& user : users) {
        TempFolder folder;
        // The folder is opened to everybody, so that for the other user only the mode of NUBO.BAT
        // itself stands in the way.
        ASSERT_EQ(::chmod(folder.path().c_str(), 0777), 0);
        folder.write("NUBO.DAT", "t\r\n-E\r\nECHO x\r\n\x1a");
        folder.write("NUBO.BAT", "kept\r\n");
        ASSERT_EQ(::chmod((folder / "NUBO.DAT").c_str(), 0644), 0);
        ASSERT_EQ(::chmod((folder / "NUBO.BAT").c_str(), 0444), 0);
        BinaryOptions options;
        options.asUser = user;
        auto run = runNubo(folder, options);
        EXPECT_EQ(run.output, texts::banner + report75) << (user ? "as nobody" : "as myself");
        // The error has to come before the old content is cut, so the file must still hold what it
        // held.
        EXPECT_EQ(folder.read("NUBO.BAT"), "kept\r\n");
        EXPECT_EQ(run.exitCode, 0);
    }
}

// A machine whose /dev/shm is full of what killed faketime wrappers left (one
// semaphore and one segment named after each process id): a dated run with a
// command still works, and adds nothing there.
TEST(Binary, StaleFaketimeNamesInSharedMemory) {
    // Both the private mount namespace and the tmpfs mount below need root.
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to give the machine a /dev/shm of stale names";
    TempFolder folder;
    folder.write("NUBO.DAT", "t\r\n-E\r\n-S echo hi\r\nECHO x\r\n\x1a");
    int report[2];
    // Test assertions made in a forked child do not reach the parent's results, so the child sends
    // the reason of a failure through this pipe as text.
    ASSERT_EQ(::pipe(report), 0);
    // The child alone enters a new mount namespace, so the /dev/shm it covers stays as it is for
    // the parent and the rest of the system.
    pid_t machine = ::fork();
    if (machine == 0) {
        ::close(report[0]);
        // _exit skips destructors and exit handlers: the child must not delete the folder or run
        // the test program's own shutdown, both of which belong to the parent.
        auto fail = [&](const std::string& why) {
            (void)!::write(report[1], why.data(), why.size());
            ::_exit(1);
        };
        // A new namespace may still share mount events with the old one. Making everything private
        // first keeps the tmpfs from showing up outside.
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", "/dev/shm", "tmpfs", 0, "mode=1777") != 0)
            fail("cannot mount a /dev/shm of stale names");
        long pidMax = 0, lastPid = 0;
        std::ifstream("/proc/sys/kernel/pid_max") >> pidMax;
        std::ifstream("/proc/sys/kernel/ns_last_pid") >> lastPid;
        // Names are made for the process ids handed out next, at most 65536 of them. With a
        // pid_max of 32768 this gives 32767 names, and the modulo wraps the ids: after a last id
        // of 32760, i = 10 gives id 2.
        long stale = std::min(pidMax - 1, 65536L);
        for (long i = 1; i <= stale; ++i) {
            std::string pid = std::to_string((lastPid + i) % pidMax);
            for (const std::string& name : {"/dev/shm/sem.faketime_sem_" + pid, "/dev/shm/faketime_shm_" + pid})
                ::close(::open(name.c_str(), O_CREAT | O_WRONLY, 0600));
        }
        auto names = [] {
            std::size_t n = 0;
            for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/dev/shm")) ++n;
            return n;
        };
        std::size_t before = names();
        BinaryOptions options;
        // The data file holds only the "-E" key, which applies on any date, so the date changes
        // how the run is made but not which section is copied.
        options.date = "2026-12-21";
        auto run = runNubo(folder, options);
        if (run.output != texts::banner + "hi\n") fail("output: " + run.output);
        if (folder.read("NUBO.BAT") != "\r\nECHO x\r\n") fail("NUBO.BAT not written");
        // Comparing counts is enough to notice a name added by the run, since the stale ones were
        // all there before it.
        if (names() != before) fail("left in /dev/shm: " + std::to_string(names() - before));
        ::_exit(0);
    }
    ::close(report[1]);
    // Reading ends when no write end is open any more. The parent therefore closes its own copy
    // before this loop; otherwise it would wait forever. Reading before waitpid also keeps the
    // child from blocking on a full pipe.
    std::string why;
    char buffer[256];
    for (ssize_t n; (n = ::read(report[0], buffer, sizeof buffer)) > 0;) why.append(buffer, n);
    ::close(report[0]);
    int status = 0;
    ::waitpid(machine, &status, 0);
    // WEXITSTATUS means something only after a normal exit, so a child killed by a signal is told
    // apart first and fails too.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << why;
}

// Ctrl-C does not stop NUBO during the run, while the commands it starts get
// the signal dispositions and the mask NUBO found at start.
TEST(Binary, BreakIsIgnoredByNuboButNotByItsCommands) {
    TempFolder folder;
    // $PPID is the process that started the interpreter, so the first command sends both signals
    // to NUBO in the middle of its run. The second writes down the masks that a command inherits.
    folder.write("NUBO.DAT",
                 "t\r\n-E\r\n-S kill -INT $PPID; kill -QUIT $PPID\r\n"
                 "-S grep -E '^Sig(Blk|Ign|Cgt)' /proc/self/status > signals.txt\r\nECHO after\r\n\x1a");
    auto run = runNubo(folder, {});
    EXPECT_EQ(run.exitCode, 0);
    // The record after the two commands shows that NUBO lived through both signals and finished
    // the section.
    EXPECT_EQ(folder.read("NUBO.BAT"), "\r\nECHO after\r\n");
    auto signals = folder.read("signals.txt");
    ASSERT_TRUE(signals);
    // Each field name with its colon is 7 characters long. stoul skips the tab behind it and reads
    // the mask as hexadecimal.
    auto maskOf = [&](const char* field) { return std::stoul(signals->substr(signals->find(field) + 7), nullptr, 16); };
    // SIGINT (2) and SIGQUIT (3) are bits 1 and 2 of the mask: not ignored.
    EXPECT_EQ(maskOf("SigIgn:") & 0x6ul, 0ul) << *signals;
    EXPECT_EQ(maskOf("SigBlk:"), 0ul) << *signals;
}

// A signal that would end NUBO but was ignored when it started (nohup) stays
// ignored: the run goes on, and the commands find it ignored too.
TEST(Binary, ASignalIgnoredAtStartEndsNothing) {
    TempFolder folder;
    folder.write("NUBO.DAT",
                 "t\r\n-E\r\n-S kill -HUP $PPID; kill -USR1 $PPID\r\n"
                 "-S grep '^SigIgn' /proc/self/status > signals.txt\r\nECHO after\r\n\x1a");
    // The shell ignores both signals and then becomes NUBO through exec, which keeps ignored
    // signals ignored. The argument after the script is its $0, here the path of the binary.
    auto run = testing::runProcess(folder, {"/bin/sh", "-c", "trap '' HUP USR1; exec \"$0\"", NUBO_BINARY},
                                   testing::cleanEnvironment({}), {});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(folder.read("NUBO.BAT"), "\r\nECHO after\r\n");
    auto signals = folder.read("signals.txt");
    ASSERT_TRUE(signals);
    // SIGHUP (1) and SIGUSR1 (10) are bits 0 and 9.
    EXPECT_EQ(std::stoul(signals->substr(7), nullptr, 16) & 0x201ul, 0x201ul) << *signals;
}

TEST(Binary, FoldersAndOtherNonFiles) {
    {
        // A folder in the place of NUBO.BAT gives the same report as a read-only file.
        TempFolder folder;
        folder.write("NUBO.DAT", "t\r\n-E\r\nECHO x\r\n\x1a");
        ASSERT_EQ(::mkdir((folder / "NUBO.BAT").c_str(), 0755), 0);
        auto run = runNubo(folder, {});
        EXPECT_EQ(run.output, texts::banner + report75);
    }
    // Opening a FIFO for reading normally waits for a writer, and none ever comes here, so NUBO
    // has to turn it down without waiting.
    for (bool fifo : {false, true}) {
        TempFolder folder;
        if (fifo)
            ASSERT_EQ(::mkfifo((folder / "NUBO.DAT").c_str(), 0644), 0);  // must not hang
        else
            ASSERT_EQ(::mkdir((folder / "NUBO.DAT").c_str(), 0755), 0);
        auto run = runNubo(folder, {});
        EXPECT_EQ(run.output, texts::banner + texts::report(texts::error75, "0002:0110"));
        // The data file fails before the batch file is opened, so no NUBO.BAT may appear.
        EXPECT_FALSE(folder.read("NUBO.BAT"));
        EXPECT_EQ(run.exitCode, 0);
    }
}

TEST(Binary, MissingDataFileIsCreatedEmpty) {
    TempFolder folder;
    auto run = runNubo(folder, {});
    // The file just created has length 0, below the minimum of 3 bytes, so the run ends with the
    // message for an invalid file instead of an error report.
    EXPECT_EQ(run.output, texts::banner + texts::invalid);
    EXPECT_EQ(folder.read("NUBO.DAT"), "");
    struct stat st;
    ASSERT_EQ(::stat((folder / "NUBO.DAT").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_FALSE(folder.read("NUBO.BAT"));
}

// Upper-case "-E" with a long second argument changes nothing in the result, while "-e" alone puts
// an "ECHO OFF" record in front. The second run replaces the first one's NUBO.BAT, so the two
// results do not mix.
TEST(Binary, LongCommandLineIsNoOption) {
    TempFolder folder;
    folder.write("NUBO.DAT", "t\r\n-E\r\nECHO x\r\n\x1a");
    BinaryOptions options;
    options.args = {"-E", std::string(300, 'a')};
    auto run = runNubo(folder, options);
    EXPECT_EQ(folder.read("NUBO.BAT"), "\r\nECHO x\r\n");
    options.args = {"-e"};
    run = runNubo(folder, options);
    EXPECT_EQ(folder.read("NUBO.BAT"), "ECHO OFF\r\n\r\nECHO x\r\n");
}

}  // namespace
}  // namespace nubo
