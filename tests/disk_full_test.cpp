// A full disk and no inode left, on a small tmpfs, under the real binary:
// the faults the system layers of Linux and Windows (under Wine) both meet.
// Mounting needs root; the cases say so when they cannot run.
#include <string>

#include <gtest/gtest.h>

#include "disk.h"
#include "run_binary.h"
#include "texts.h"

namespace nubo {
namespace {

using testing::dataOfLines;
using testing::inFolder;
using testing::Mount;
using testing::runNubo;
using testing::TempFolder;

// Error 61 once, and the blocks that fitted stay.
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

// No room for a new file: error 67, for either file.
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
        if (row.data) folder.write("disk/NUBO.DAT", testing::shortData);
        auto run = runNubo(folder, inFolder("disk"));
        EXPECT_EQ(run.output, row.output) << row.what;
        EXPECT_FALSE(folder.read("disk/NUBO.BAT")) << row.what;
        EXPECT_EQ(run.exitCode, 0);
    }
}

}  // namespace
}  // namespace nubo
