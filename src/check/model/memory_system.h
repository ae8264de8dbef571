// What the test fake and nubocheck's recording system have in common: files
// held in memory behind handles, and an exit that unwinds back to the caller
// of the run (the core is built for unwinding, neither throwing nor catching).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "platform/platform.h"

namespace nubo::memory {

// The open files: each handle's file name and position. The bytes stay with
// the caller, who hands them to each transfer.
class OpenFiles {
public:
    platform::FileHandle open(const std::string& name);
    const std::string& name(platform::FileHandle file) const { return files_.at(file).name; }
    std::size_t read(platform::FileHandle file, const std::string& bytes, std::uint8_t* into, std::size_t count);
    // Writes at the handle's position, over what stands there.
    void write(platform::FileHandle file, std::string& bytes, const std::uint8_t* from, std::size_t count);
    void truncate(platform::FileHandle file, std::string& bytes);
    void close(platform::FileHandle file) { files_.erase(file); }
    std::size_t count() const { return files_.size(); }
    void clear() { files_.clear(); }

private:
    struct OpenFile {
        std::string name;
        std::size_t position = 0;
    };
    std::map<platform::FileHandle, OpenFile> files_;
    platform::FileHandle next_ = 5;  // past the standard handles, as on DOS
};

// exitProcess of an in-memory system: unwinds to runToExit.
[[noreturn]] void unwind(std::uint8_t code);

// Runs NUBO once: the exit code it ended with.
int runToExit();

}  // namespace nubo::memory
