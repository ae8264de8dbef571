/*
 * Loads the data file into the fixed buffer with a single read and raises each failing step as a
 * run-time error at its own site. The length test comes before the read, so a file that is too
 * short leaves the buffer untouched, and content beyond the buffer's size is not read.
 */
#include "selection/selection_buffer.h"

#include "platform/platform.h"
#include "report/run_error.h"

namespace nubo {
namespace {

[[noreturn]] void fail(platform::Fault fault, FileStep step, ErrorSite where) {
    raiseRunError(runErrorForFault(fault, FileRole::dataFile, step), where);
}

}  // namespace

bool loadSelectionBuffer(SelectionBuffer& buffer) {
    platform::OpenResult file = platform::openForReading(dataFileName);
    if (file.fault == platform::Fault::notFound) {
        // A missing file is created empty, so the user finds where to write.
        platform::Fault created = platform::createEmpty(dataFileName);
        if (created != platform::Fault::none) fail(created, FileStep::create, site::dataCreate);
        file = platform::openForReading(dataFileName);
    }
    if (file.fault != platform::Fault::none) fail(file.fault, FileStep::open, site::dataOpen);

    if (platform::fileLength(file.handle) < 3) {
        platform::closeFile(file.handle);
        return false;
    }
    platform::TransferResult read = platform::readFile(file.handle, buffer.bytes.data(), buffer.bytes.size());
    if (read.fault != platform::Fault::none) {
        // fail does not return, so the handle has to be closed first.
        platform::closeFile(file.handle);
        fail(read.fault, FileStep::read, site::dataRead);
    }
    // Only the gap up to the old end needs clearing: 200 bytes loaded after 500 clear indexes 200
    // to 499.
    for (std::size_t i = read.count; i < buffer.zeroFrom; ++i) buffer.bytes[i] = 0;
    buffer.zeroFrom = read.count;

    platform::Fault closed = platform::closeFile(file.handle);
    if (closed != platform::Fault::none) fail(closed, FileStep::close, site::dataClose);
    return true;
}

}  // namespace nubo
