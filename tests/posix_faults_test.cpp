// The POSIX error numbers through to the run-time error that NUBO reports.
#include <errno.h>

#include <gtest/gtest.h>

#include "platform/posix/faults.h"
#include "report/run_error.h"

namespace nubo {
namespace {

TEST(PosixFaults, EachErrorNumberGivesItsRunTimeError) {
    struct Row {
        int error;
        FileRole role;
        FileStep step;
        RunError code;
    } rows[] = {
        // No space left, or a short write: 61; but no room for a new file's
        // directory entry: 67.
        {ENOSPC, FileRole::batchFile, FileStep::write, 61},
        {ENOSPC, FileRole::batchFile, FileStep::close, 61},
        {EDQUOT, FileRole::batchFile, FileStep::write, 61},
        {EFBIG, FileRole::batchFile, FileStep::write, 61},
        {ENOSPC, FileRole::batchFile, FileStep::open, 67},
        {ENOSPC, FileRole::dataFile, FileStep::create, 67},
        {EMLINK, FileRole::dataFile, FileStep::create, 67},
        // No file handle left: 67 for the batch file, 75 for the data file.
        {EMFILE, FileRole::batchFile, FileStep::open, 67},
        {ENFILE, FileRole::batchFile, FileStep::open, 67},
        {EMFILE, FileRole::dataFile, FileStep::open, 75},
        {ENFILE, FileRole::dataFile, FileStep::open, 75},
        // Write protection and files held by another program: 70.
        {EROFS, FileRole::batchFile, FileStep::open, 70},
        {EROFS, FileRole::dataFile, FileStep::create, 70},
        {ETXTBSY, FileRole::batchFile, FileStep::open, 70},
        {EBUSY, FileRole::batchFile, FileStep::write, 70},
        {EAGAIN, FileRole::dataFile, FileStep::read, 70},
        // Not allowed, a folder, no such name: 75.
        {EACCES, FileRole::batchFile, FileStep::open, 75},
        {EPERM, FileRole::dataFile, FileStep::create, 75},
        {EISDIR, FileRole::dataFile, FileStep::read, 75},
        {ENOTDIR, FileRole::batchFile, FileStep::open, 75},
        {ENOENT, FileRole::dataFile, FileStep::open, 75},
        {ENXIO, FileRole::batchFile, FileStep::open, 75},
        // Disk faults.
        {EIO, FileRole::batchFile, FileStep::write, 57},
        {EIO, FileRole::batchFile, FileStep::close, 57},
        {EIO, FileRole::dataFile, FileStep::read, 57},
        {EUCLEAN, FileRole::dataFile, FileStep::read, 57},
        {ENOMEDIUM, FileRole::dataFile, FileStep::open, 71},
        {ESTALE, FileRole::batchFile, FileStep::write, 71},
        {EMEDIUMTYPE, FileRole::dataFile, FileStep::read, 72},
        {ENODEV, FileRole::batchFile, FileStep::open, 68},
        {ETIMEDOUT, FileRole::batchFile, FileStep::write, 24},
        // Anything else: 75.
        {EPROTO, FileRole::batchFile, FileStep::write, 75},
    };
    for (const Row& row : rows)
        EXPECT_EQ(runErrorForFault(platform::faultForError(row.error), row.role, row.step), row.code)
            << strerrorname_np(row.error);
    for (int error = 1; error < 256; ++error) EXPECT_NE(platform::faultForError(error), platform::Fault::none);
}

}  // namespace
}  // namespace nubo
