/*
 * Keeps a position for each open handle over bytes the caller owns, and ends an in-memory run by
 * throwing the exit code up to runToExit, which returns it. Transfers need an open handle, since
 * at() throws on an unknown one.
 */
#include "check/model/memory_system.h"

#include "app/run_sequence.h"

namespace nubo::memory {
namespace {

struct Exit {
    int code;
};

}  // namespace

platform::FileHandle OpenFiles::open(const std::string& name) {
    platform::FileHandle handle = next_++;
    files_[handle] = OpenFile{name};
    return handle;
}

std::size_t OpenFiles::read(platform::FileHandle file, const std::string& bytes, std::uint8_t* into,
                            std::size_t count) {
    OpenFile& open = files_.at(file);
    std::size_t n = 0;
    while (n < count && open.position < bytes.size()) into[n++] = static_cast<std::uint8_t>(bytes[open.position++]);
    return n;
}

void OpenFiles::write(platform::FileHandle file, std::string& bytes, const std::uint8_t* from, std::size_t count) {
    OpenFile& open = files_.at(file);
    // Overwrites what is there and extends the string past its end: two bytes written at position
    // 3 of "ABCD" leave five.
    bytes.replace(open.position, count, reinterpret_cast<const char*>(from), count);
    open.position += count;
}

void OpenFiles::truncate(platform::FileHandle file, std::string& bytes) {
    bytes.clear();
    files_.at(file).position = 0;
}

void unwind(std::uint8_t code) { throw Exit{code}; }

int runToExit() {
    try {
        nubo::run();
    } catch (const Exit& exit) {
        return exit.code;
    }
}

}  // namespace nubo::memory
