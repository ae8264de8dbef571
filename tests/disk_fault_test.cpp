// Real faults of the file system under the real binary: a full disk, a file
// size limit, no inode left, a read-only file system, a running program, a
// folder the user may not write. Mounting needs root; those cases say so
// when they cannot run.
#include <errno.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "run_binary.h"
#include "texts.h"

namespace nubo {
namespace {

using testing::BinaryOptions;
using testing::runNubo;
using testing::TempFolder;

const std::string shortData = "x\r\n-E\r\nECHO x\r\n\x1a";

// A default section of this many 60-byte lines; the batch file gets 2 + 62n
// bytes.
std::string dataOfLines(int lines) {
    std::string data = "x\r\n-E\r\n";
    for (int i = 0; i < lines; ++i) data += std::string(60, 'L') + "\r\n";
    return data + "\x1a";
}

// A file system mounted on a folder for the time of a test.
class Mount {
public:
    Mount(const std::string& target, const char* type, const char* options, unsigned long flags = 0) : target_(target) {
        ::mkdir(target.c_str(), 0755);
        mounted_ = ::mount(type, target.c_str(), type, flags, options) == 0;
        if (!mounted_) error_ = std::strerror(errno);
    }
    // A read-only view of a folder: a bind mount, remounted read-only.
    static Mount readOnlyView(const std::string& folder, const std::string& target) {
        Mount view(target, folder);
        return view;
    }
    ~Mount() {
        if (mounted_) ::umount2(target_.c_str(), MNT_DETACH);
    }
    Mount(Mount&& other) noexcept : target_(other.target_), mounted_(other.mounted_), error_(other.error_) {
        other.mounted_ = false;
    }

    bool mounted() const { return mounted_; }
    const std::string& error() const { return error_; }

private:
    Mount(const std::string& target, const std::string& source) : target_(target) {
        ::mkdir(target.c_str(), 0755);
        mounted_ = ::mount(source.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
                   ::mount(nullptr, target.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
        if (!mounted_) error_ = std::strerror(errno);
    }

    std::string target_;
    bool mounted_ = false;
    std::string error_;
};

// NUBO started in a folder below the temporary one.
BinaryOptions inFolder(const std::string& name) {
    BinaryOptions options;
    options.inChild = [name] {
        if (::chdir(name.c_str()) != 0) ::_exit(123);
    };
    return options;
}

TEST(DiskFault, FileSizeLimitIsAFullDisk) {
    // 1242 bytes of output; the limit stops a write part of the way.
    struct Row {
        rlim_t limit;
        std::string address;
    } rows[] = {
        {1100, "0003:0230"},  // the last block, written at the end
        {700, "0003:0220"},   // the second block, written during the copy
    };
    for (const Row& row : rows) {
        TempFolder folder;
        folder.write("NUBO.DAT", dataOfLines(20));
        BinaryOptions options;
        options.inChild = [limit = row.limit] {
            rlimit size{limit, limit};
            ::setrlimit(RLIMIT_FSIZE, &size);
        };
        auto run = runNubo(folder, options);
        EXPECT_EQ(run.output, texts::banner + texts::report(texts::error61, row.address)) << row.limit;
        EXPECT_EQ(folder.read("NUBO.BAT"), dataOfLines(20).substr(5, row.limit)) << row.limit;
        EXPECT_EQ(run.exitCode, 0);
    }
}

TEST(DiskFault, FullDisk) {
    TempFolder folder;
    // Three pages: the data file takes two, the batch file gets one.
    Mount disk(folder / "disk", "tmpfs", "size=12k");
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here (root only): " << disk.error();
    std::string data = dataOfLines(70);  // 4348 bytes, 4342 of output
    folder.write("disk/NUBO.DAT", data);
    folder.write("disk/NUBO.BAT", "old\r\n");
    auto run = runNubo(folder, inFolder("disk"));
    EXPECT_EQ(run.output, texts::banner + texts::report(texts::error61, "0003:0230"));
    EXPECT_EQ(folder.read("disk/NUBO.BAT"), data.substr(5, 4096));
    EXPECT_EQ(run.exitCode, 0);
}

TEST(DiskFault, NoInodeLeftForANewFile) {
    struct Row {
        const char* what;
        const char* inodes;  // the root folder takes one
        bool data;
        std::string output;
    } rows[] = {
        {"no room for NUBO.BAT", "nr_inodes=2", true, texts::banner + texts::report(texts::error67, "0003:0210")},
        {"no room for NUBO.DAT", "nr_inodes=1", false, texts::banner + texts::report(texts::error67, "0002:0120")},
    };
    for (const Row& row : rows) {
        TempFolder folder;
        Mount disk(folder / "disk", "tmpfs", row.inodes);
        if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here (root only): " << disk.error();
        if (row.data) folder.write("disk/NUBO.DAT", shortData);
        auto run = runNubo(folder, inFolder("disk"));
        EXPECT_EQ(run.output, row.output) << row.what;
        EXPECT_FALSE(folder.read("disk/NUBO.BAT")) << row.what;
        EXPECT_EQ(run.exitCode, 0);
    }
}

TEST(DiskFault, ReadOnlyFileSystem) {
    struct Row {
        const char* what;
        bool data, batch;
        std::string output;
    } rows[] = {
        {"an existing NUBO.BAT", true, true, texts::banner + texts::report(texts::error70, "0003:0210")},
        {"a new NUBO.BAT", true, false, texts::banner + texts::report(texts::error70, "0003:0210")},
        {"a new NUBO.DAT", false, false, texts::banner + texts::report(texts::error70, "0002:0120")},
    };
    for (const Row& row : rows) {
        TempFolder folder;
        ::mkdir((folder / "files").c_str(), 0755);
        if (row.data) folder.write("files/NUBO.DAT", shortData);
        if (row.batch) folder.write("files/NUBO.BAT", "kept\r\n");
        Mount view = Mount::readOnlyView(folder / "files", folder / "view");
        if (!view.mounted()) GTEST_SKIP() << "cannot mount a read-only view here (root only): " << view.error();
        auto run = runNubo(folder, inFolder("view"));
        EXPECT_EQ(run.output, row.output) << row.what;
        EXPECT_EQ(folder.read("files/NUBO.BAT"), row.batch ? std::optional<std::string>("kept\r\n") : std::nullopt)
            << row.what;
        EXPECT_EQ(run.exitCode, 0);
    }
}

TEST(DiskFault, BatchFileIsARunningProgram) {
    TempFolder folder;
    folder.write("NUBO.DAT", shortData);
    std::filesystem::copy_file("/bin/sleep", folder / "NUBO.BAT");
    ASSERT_EQ(::chmod((folder / "NUBO.BAT").c_str(), 0755), 0);
    std::string program = folder / "NUBO.BAT";
    pid_t running = ::fork();
    if (running == 0) {
        ::execl(program.c_str(), "NUBO.BAT", "30", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Until the program runs: its own executable is then NUBO.BAT.
    std::string exe = "/proc/" + std::to_string(running) + "/exe";
    for (int i = 0; i < 200; ++i) {
        std::error_code ignored;
        if (std::filesystem::read_symlink(exe, ignored) == program) break;
        ::usleep(10 * 1000);
    }
    auto run = runNubo(folder, {});
    ::kill(running, SIGKILL);
    ::waitpid(running, nullptr, 0);
    EXPECT_EQ(run.output, texts::banner + texts::report(texts::error70, "0003:0210"));
    EXPECT_EQ(run.exitCode, 0);
}

// A folder that the user may read but not write, as a user without
// privileges sees it (root runs NUBO as nobody for this).
TEST(DiskFault, FolderTheUserMayNotWrite) {
    struct Row {
        const char* what;
        bool data;
        std::string output;
    } rows[] = {
        {"a new NUBO.BAT", true, texts::banner + texts::report(texts::error75, "0003:0210")},
        {"a new NUBO.DAT", false, texts::banner + texts::report(texts::error75, "0002:0120")},
    };
    for (const Row& row : rows) {
        TempFolder folder;
        if (row.data) folder.write("NUBO.DAT", shortData);
        ::chmod((folder / "NUBO.DAT").c_str(), 0644);
        ASSERT_EQ(::chmod(folder.path().c_str(), 0555), 0);
        BinaryOptions options;
        options.inChild = [] {
            if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(124);
        };
        auto run = runNubo(folder, options);
        EXPECT_EQ(run.output, row.output) << row.what;
        EXPECT_FALSE(folder.read("NUBO.BAT")) << row.what;
        EXPECT_EQ(run.exitCode, 0);
    }
}

}  // namespace
}  // namespace nubo
