#include "selection/batch_file.h"

#include <algorithm>

#include "report/run_error.h"
#include "selection/selection_buffer.h"

namespace nubo {
namespace {

// Writes the buffered bytes to disk. Returns the run-time error to raise, or
// 0. The bytes of a failed write are lost either way.
RunError writeBlock(BatchFile& file) {
    std::size_t count = file.used;
    file.used = 0;
    if (!file.truncated) {
        platform::Fault fault = platform::truncateFile(file.handle);
        if (fault != platform::Fault::none) return runErrorForFault(fault, FileRole::batchFile, FileStep::write);
        file.truncated = true;
    }
    if (count == 0) return 0;
    platform::TransferResult written = platform::writeFile(file.handle, file.buffer.data(), count);
    if (written.fault != platform::Fault::none)
        return runErrorForFault(written.fault, FileRole::batchFile, FileStep::write);
    if (written.count < count) return runError::diskFull;
    return 0;
}

void put(BatchFile& file, Bytes bytes) {
    while (!bytes.empty()) {
        // A full buffer is written only when the next byte comes.
        if (file.used == batchBlockSize) {
            RunError error = writeBlock(file);
            if (error != 0) raiseRunError(error, site::batchWrite);
        }
        std::size_t room = batchBlockSize - file.used;
        std::size_t n = bytes.size() < room ? bytes.size() : room;
        std::copy_n(bytes.data(), n, file.buffer.data() + file.used);
        file.used += n;
        bytes = bytes.subspan(n);
    }
}

}  // namespace

void openBatchFile(BatchFile& file) {
    file = BatchFile{};
    platform::OpenResult opened = platform::openForWriting(batchFileName);
    if (opened.fault != platform::Fault::none)
        raiseRunError(runErrorForFault(opened.fault, FileRole::batchFile, FileStep::open), site::batchOpen);
    file.handle = opened.handle;
    file.open = true;
}

void writeBatchLine(BatchFile& file, Bytes line) {
    // Most records fit into the room left in the buffer: one copy, no write.
    if (line.size() + 2 <= batchBlockSize - file.used) {
        std::uint8_t* to = std::copy_n(line.data(), line.size(), file.buffer.data() + file.used);
        to[0] = lineEnd[0];
        to[1] = lineEnd[1];
        file.used += line.size() + 2;
        return;
    }
    put(file, line);
    put(file, Bytes(lineEnd, 2));
}

void closeBatchFile(BatchFile& file) {
    if (!file.open) return;
    file.open = false;
    RunError error = writeBlock(file);
    platform::Fault closed = platform::closeFile(file.handle);
    if (error == 0 && closed != platform::Fault::none)
        error = runErrorForFault(closed, FileRole::batchFile, FileStep::close);
    if (error != 0) raiseRunError(error, site::batchClose);
}

}  // namespace nubo
