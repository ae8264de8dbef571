// The data file as nubo would meet it: read in a bounded amount, with what the
// system says of it (its stat size, a link that leads nowhere).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace nubo::check {

enum class DataState : std::uint8_t {
    read,          // bytes holds its first bytes
    missing,       // no such file
    danglingLink,  // a symbolic link to nothing: nubo cannot create the file
    notPlain,      // a folder, a device, a FIFO
    unreadable,    // error tells why
};

struct DataRead {
    DataState state = DataState::missing;
    std::string bytes;           // at most the limit asked for
    std::uint64_t statSize = 0;  // what the system reports as its size
    std::string error;           // the system's reason, for unreadable
};

// More than nubo's 10240 bytes, so that lint can tell what lies just past them.
constexpr std::size_t readLimit = 16384;

// Reads at most limit bytes of the file; never blocks on a FIFO. One source
// per system defines it (posix/data_read.cpp, win32/data_read.cpp).
DataRead readDataFile(const std::string& name, std::size_t limit = readLimit);

}  // namespace nubo::check
