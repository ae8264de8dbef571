// Real faults of the file system under the real binary: a file size limit, a
// read-only file system, a running program, a folder the user may not write
// (a full disk and no inode left: disk_full_test.cpp). Mounting needs root;
// those cases say so when they cannot run.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "disk.h"
#include "run_binary.h"
#include "texts.h"

namespace nubo {
namespace {

using testing::BinaryOptions;
using testing::dataOfLines;
using testing::inFolder;
using testing::Mount;
using testing::runNubo;
using testing::shortData;
using testing::TempFolder;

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
    testing::StartedProcess running(folder, {program, "30"}, testing::cleanEnvironment({}), {});
    // Until the program runs: its own executable is then NUBO.BAT.
    std::string exe = "/proc/" + std::to_string(running.pid()) + "/exe";
    for (int i = 0; i < 200; ++i) {
        std::error_code ignored;
        if (std::filesystem::read_symlink(exe, ignored) == program) break;
        ::usleep(10 * 1000);
    }
    auto run = runNubo(folder, {});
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
        if (::geteuid() == 0) options.asUser = testing::nobody;
        auto run = runNubo(folder, options);
        EXPECT_EQ(run.output, row.output) << row.what;
        EXPECT_FALSE(folder.read("NUBO.BAT")) << row.what;
        EXPECT_EQ(run.exitCode, 0);
    }
}

}  // namespace
}  // namespace nubo
