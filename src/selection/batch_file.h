// The batch file "NUBO.BAT": line records ended by CR LF, written through a
// 512-byte buffer.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "base/bytes.h"
#include "platform/platform.h"

namespace nubo {

constexpr char batchFileName[] = "NUBO.BAT";
constexpr std::size_t batchBlockSize = 512;

struct BatchFile {
    bool open;
    // An existing file keeps its old content until the first write truncates it.
    bool truncated;
    platform::FileHandle handle;
    std::size_t used;
    std::array<std::uint8_t, batchBlockSize> buffer;
};

// Opens "NUBO.BAT" in the current directory for writing, creating it when
// it is missing; its old content stays on disk until the first write.
void openBatchFile(BatchFile& file);

// Appends one line record: the bytes, then CR LF.
void writeBatchLine(BatchFile& file, Bytes line);

// Writes what is buffered (cutting the old content first if nothing was
// written yet) and closes the file. The file counts as closed before the
// writing starts, so a failure here is reported once and not tried again.
void closeBatchFile(BatchFile& file);

}  // namespace nubo
