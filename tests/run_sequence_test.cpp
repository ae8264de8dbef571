// The run from start to exit: its order, its exit paths and the failures of
// its file steps, through the fake system.
#include <gtest/gtest.h>

#include "fake_platform.h"
#include "report/run_error.h"
#include "texts.h"

namespace nubo {
namespace {

using fake::Operation;
using platform::Fault;
namespace step = fake::step;

// The copy begins with the line break that ends the -D1 line and stops before -E, so the batch
// file opens with an empty line and the title does not reach it. The events show neither a key
// wait nor a cursor placement in this run without an error.
TEST(RunSequence, StepsInOrderOnACopiedSection) {
    fake::System system;
    system.files["NUBO.DAT"].bytes = "title\r\n-D1\r\nECHO Monday\r\n-E\r\n";
    fake::run(system);
    EXPECT_EQ(system.exitCode, 0);
    EXPECT_EQ(system.output, texts::banner);
    EXPECT_EQ(system.file("NUBO.BAT"), "\r\nECHO Monday\r\n");
    EXPECT_EQ(system.events, (std::vector<fake::Event>{step::startUp, step::prepareDisplay, step::restoreDisplay,
                                                       step::giveBack, step::exit(0)}));
}

// Runs that end without a numbered error. The limit for a usable data file lies between two and
// three bytes: "\r\n" is answered with the invalid text and the batch file keeps its content,
// while "x\r\n" is accepted, turns out to have no section, and leaves the batch file empty.
TEST(RunSequence, ExitPaths) {
    struct Row {
        const char* what;
        // No value means that the file does not exist before the run. A missing NUBO.DAT is
        // created empty, hence the "" in dataAfter; a missing NUBO.BAT is not created on that
        // path.
        std::optional<std::string> data;
        std::optional<std::string> batchBefore;
        std::string output;
        std::optional<std::string> dataAfter;
        // The last row starts from an old batch file longer than the new text, so anything left
        // over behind "\r\nA\r\n" would show. The \x1a that ends the data is not copied.
        std::optional<std::string> batchAfter;
    } rows[] = {
        {"missing data file", std::nullopt, "old\r\n", texts::banner + texts::invalid, "", "old\r\n"},
        {"missing, no old batch", std::nullopt, std::nullopt, texts::banner + texts::invalid, "", std::nullopt},
        {"empty data file", "", "old\r\n", texts::banner + texts::invalid, "", "old\r\n"},
        {"two bytes", "\r\n", "old\r\n", texts::banner + texts::invalid, "\r\n", "old\r\n"},
        {"three bytes, no key", "x\r\n", "old\r\n", texts::banner + texts::noSection, "x\r\n", ""},
        {"section copied, under 512 bytes", "\r\n-E\r\nA\r\n\x1a", "old content that is longer\r\n", texts::banner,
         "\r\n-E\r\nA\r\n\x1a", "\r\nA\r\n"},
    };
    for (const Row& row : rows) {
        fake::System system;
        if (row.data) system.files["NUBO.DAT"].bytes = *row.data;
        if (row.batchBefore) system.files["NUBO.BAT"].bytes = *row.batchBefore;
        fake::run(system);
        EXPECT_EQ(system.exitCode, 0) << row.what;
        EXPECT_EQ(system.output, row.output) << row.what;
        EXPECT_EQ(system.file("NUBO.DAT"), row.dataAfter) << row.what;
        EXPECT_EQ(system.file("NUBO.BAT"), row.batchAfter) << row.what;
    }
}

// The read-only mark that makes NUBO.BAT fail with error 75 does not keep NUBO.DAT from being
// read.
TEST(RunSequence, ReadOnlyDataFileLoads) {
    fake::System system;
    system.files["NUBO.DAT"] = fake::File{"x\r\n-E\r\nok\r\n\x1a", true};
    fake::run(system);
    EXPECT_EQ(system.file("NUBO.BAT"), "\r\nok\r\n");
}

// Each failing file step, the error it raises, and what the files hold after.
TEST(RunSequence, FileFaultsRaiseTheirErrors) {
    // The address tells which step failed: 0002:0110 opening the data file, 0002:0120 creating it,
    // 0002:0130 reading it, 0003:0210 opening the batch file, 0003:0230 ending it.
    struct Row {
        const char* what;
        fake::Injected fault;
        // Set for the create faults, because the run creates the data file only when there is
        // none; with the file present such a fault would not be met.
        bool dataMissing;
        RunError code;
        std::string address;
        // What is left shows how far the run got: the old content up to and including a refused
        // truncate, nothing after a failed write, the whole new text when only the close fails.
        std::optional<std::string> batchAfter;
    } rows[] = {
        {"data: held by another program",
         {"NUBO.DAT", Operation::open, 1, Fault::sharingViolation},
         false,
         70,
         "0002:0110",
         "old\r\n"},
        {"data: refused", {"NUBO.DAT", Operation::open, 1, Fault::accessDenied}, false, 75, "0002:0110", "old\r\n"},
        {"data: no handle left",
         {"NUBO.DAT", Operation::open, 1, Fault::tooManyOpenFiles},
         false,
         75,
         "0002:0110",
         "old\r\n"},
        {"data: system too old",
         {"NUBO.DAT", Operation::open, 1, Fault::unsupported},
         false,
         73,
         "0002:0110",
         "old\r\n"},
        {"data: drive not ready", {"NUBO.DAT", Operation::open, 1, Fault::notReady}, false, 71, "0002:0110", "old\r\n"},
        {"data: no directory entry",
         {"NUBO.DAT", Operation::create, 1, Fault::directoryFull},
         true,
         67,
         "0002:0120",
         "old\r\n"},
        {"data: no space to create",
         {"NUBO.DAT", Operation::create, 1, Fault::diskFull},
         true,
         67,
         "0002:0120",
         "old\r\n"},
        {"data: create refused",
         {"NUBO.DAT", Operation::create, 1, Fault::accessDenied},
         true,
         75,
         "0002:0120",
         "old\r\n"},
        {"data: create write-protected",
         {"NUBO.DAT", Operation::create, 1, Fault::writeProtected},
         true,
         70,
         "0002:0120",
         "old\r\n"},
        {"data: read fails", {"NUBO.DAT", Operation::read, 1, Fault::otherFailure}, false, 75, "0002:0130", "old\r\n"},
        {"data: read locked",
         {"NUBO.DAT", Operation::read, 1, Fault::sharingViolation},
         false,
         70,
         "0002:0130",
         "old\r\n"},
        {"data: media error", {"NUBO.DAT", Operation::read, 1, Fault::deviceError}, false, 57, "0002:0130", "old\r\n"},
        {"batch: held by another program",
         {"NUBO.BAT", Operation::open, 1, Fault::sharingViolation},
         false,
         70,
         "0003:0210",
         "old\r\n"},
        {"batch: no handle left",
         {"NUBO.BAT", Operation::open, 1, Fault::tooManyOpenFiles},
         false,
         67,
         "0003:0210",
         "old\r\n"},
        {"batch: no directory entry",
         {"NUBO.BAT", Operation::open, 1, Fault::diskFull},
         false,
         67,
         "0003:0210",
         "old\r\n"},
        {"batch: write-protected at the end",
         {"NUBO.BAT", Operation::write, 1, Fault::writeProtected},
         false,
         70,
         "0003:0230",
         ""},
        {"batch: truncate refused at the end",
         {"NUBO.BAT", Operation::truncate, 1, Fault::accessDenied},
         false,
         75,
         "0003:0230",
         "old\r\n"},
        {"batch: close fails",
         {"NUBO.BAT", Operation::close, 1, Fault::deviceError},
         false,
         57,
         "0003:0230",
         "\r\nA\r\n"},
        {"data: media of an unknown kind",
         {"NUBO.DAT", Operation::read, 1, Fault::unknownMedia},
         false,
         72,
         "0002:0130",
         "old\r\n"},
        {"batch: read-only file system",
         {"NUBO.BAT", Operation::open, 1, Fault::writeProtected},
         false,
         70,
         "0003:0210",
         "old\r\n"},
        {"batch: no such device",
         {"NUBO.BAT", Operation::open, 1, Fault::unknownUnit},
         false,
         68,
         "0003:0210",
         "old\r\n"},
        // The old content is truncated before the failing write: the block is lost.
        {"batch: no space left at the end",
         {"NUBO.BAT", Operation::write, 1, Fault::diskFull},
         false,
         61,
         "0003:0230",
         ""},
        {"batch: write fault", {"NUBO.BAT", Operation::write, 1, Fault::writeFault}, false, 25, "0003:0230", ""},
        {"batch: no answer", {"NUBO.BAT", Operation::write, 1, Fault::noResponse}, false, 24, "0003:0230", ""},
    };
    for (const Row& row : rows) {
        fake::System system;
        // The section is the 5 bytes "\r\nA\r\n", far less than a block, so it is written in the
        // end step and a write fault is reported at 0003:0230, not at 0003:0220 as during the
        // copy.
        if (!row.dataMissing) system.files["NUBO.DAT"].bytes = "x\r\n-E\r\nA\r\n\x1a";
        system.files["NUBO.BAT"].bytes = "old\r\n";
        system.faults.push_back(row.fault);
        fake::run(system);
        // A run-time error does not change the exit code; a caller can tell it only from the
        // output.
        EXPECT_EQ(system.exitCode, 0) << row.what;
        EXPECT_EQ(system.output, texts::banner + texts::report(texts::errorText(row.code), row.address)) << row.what;
        EXPECT_EQ(system.file("NUBO.BAT"), row.batchAfter) << row.what;
    }
}

TEST(RunSequence, ReadOnlyOrFolderBatchFileIsLeftAlone) {
    for (bool folder : {false, true}) {
        fake::System system;
        system.files["NUBO.DAT"].bytes = "x\r\n-E\r\nA\r\n\x1a";
        // One mark a turn: read-only first, then folder. Both end in error 75 at the opening,
        // before anything is truncated.
        system.files["NUBO.BAT"] = fake::File{"old\r\n", !folder, folder};
        fake::run(system);
        EXPECT_EQ(system.output, texts::banner + texts::report(texts::errorText(75), "0003:0210"));
        EXPECT_EQ(system.files["NUBO.BAT"].bytes, "old\r\n");
        EXPECT_EQ(system.exitCode, 0);
    }
}

// If both files were open at once, the second opening would find no handle and a report would
// follow the banner.
TEST(RunSequence, OneFreeHandleServesBothFiles) {
    fake::System system;
    system.files["NUBO.DAT"].bytes = "x\r\n-E\r\nA\r\n\x1a";
    system.handlesLeft = 1;  // enough for the data file, which is closed first
    fake::run(system);
    EXPECT_EQ(system.output, texts::banner);
}

// The disk fills while the batch file is written.
TEST(RunSequence, DiskFullKeepsTheBlocksWrittenBefore) {
    std::string line(60, 'L');
    std::string data = "x\r\n-E\r\n";
    for (int i = 0; i < 20; ++i) data += line + "\r\n";  // 2 + 20 * 62 = 1242 bytes of output
    data += "\x1a";
    // The 1242 bytes make two blocks of 512 and a last one of 218. With room for 1100, 76 bytes of
    // the last block still get in (1100 - 1024); with 700, 188 bytes of the second do (700 - 512).
    // These partly written blocks stay in the file.
    struct Row {
        std::size_t room;  // for NUBO.BAT, beyond NUBO.DAT
        std::string address;
        std::size_t batchSize;
    } rows[] = {
        {1242, "", 1242},           // it just fits
        {1100, "0003:0230", 1100},  // the last, partial block at the end
        {700, "0003:0220", 700},    // the second block, during the copy
        {0, "0003:0220", 0},
    };
    for (const Row& row : rows) {
        fake::System system;
        system.files["NUBO.DAT"].bytes = data;
        // The disk space counts NUBO.DAT too: its 1248 bytes and a room of 700 make 1948.
        system.diskSpace = data.size() + row.room;
        fake::run(system);
        std::string expected = texts::banner;
        // One report is expected even when the copy breaks off midway: the end step does not
        // report the full disk again.
        if (!row.address.empty()) expected += texts::report(texts::errorText(61), row.address);
        EXPECT_EQ(system.output, expected) << row.room;
        EXPECT_EQ(system.file("NUBO.BAT")->size(), row.batchSize) << row.room;
        EXPECT_EQ(system.exitCode, 0);
    }
}

// A failed block is lost; the failure at closing is a second report; the end
// step still comes to its end.
TEST(RunSequence, AFileCausesAtMostTwoReports) {
    // The section is 2 + 600 + 2 = 604 bytes, more than one block, so the first write happens
    // during the copy and its failure is reported at 0003:0220; a short section would not reach
    // that step.
    std::string data = "x\r\n-E\r\n" + std::string(600, 'a') + "\r\n\x1a";
    fake::System system;
    system.files["NUBO.DAT"].bytes = data;
    system.faults.push_back({"NUBO.BAT", Operation::write, 1, Fault::deviceError});
    system.faults.push_back({"NUBO.BAT", Operation::close, 1, Fault::notReady});
    fake::run(system);
    EXPECT_EQ(system.output, texts::banner + texts::report(texts::errorText(57), "0003:0220") +
                                 texts::report(texts::errorText(71), "0003:0230"));
    // The 92 bytes behind the failed block (604 - 512) are not written either, so the file exists
    // but stays empty.
    EXPECT_EQ(system.file("NUBO.BAT"), "");
    EXPECT_EQ(system.exitCode, 0);
    EXPECT_EQ(system.events, (std::vector<fake::Event>{step::startUp, step::prepareDisplay, step::restoreDisplay,
                                                       step::giveBack, step::exit(0)}));
}

// A failed start ends the run before the display is prepared and before the batch file is created.
// There is no banner, just the message of the status if it has one, and the events go straight
// from startUp to an exit with code 0.
TEST(RunSequence, StartUpFailures) {
    struct Row {
        platform::StartStatus status;
        std::string output;
    } rows[] = {
        {platform::StartStatus::silentEnd, ""},
        {platform::StartStatus::tooOld, "\r\nMS-DOS 2.10 \x88\xC8\x8D~\x82\xAA\x95K\x97v\x82\xC5\x82\xB7\r\n"},
        {platform::StartStatus::lowMemory,
         "\r\n\x83\x81\x83\x82\x83\x8A\x82\xAA\x91\xAB\x82\xE8\x82\xDC\x82\xB9\x82\xF1\r\n"},
    };
    for (const Row& row : rows) {
        fake::System system;
        system.startStatus = row.status;
        // The data file has a section, so a missing batch file at the end comes from the failed
        // start and not from the data.
        system.files["NUBO.DAT"].bytes = "x\r\n-E\r\n\x1a";
        fake::run(system);
        EXPECT_EQ(system.output, row.output);
        EXPECT_EQ(system.exitCode, 0);
        EXPECT_FALSE(system.file("NUBO.BAT"));
        EXPECT_EQ(system.events, (std::vector<fake::Event>{step::startUp, step::exit(0)}));
    }
}

}  // namespace
}  // namespace nubo
