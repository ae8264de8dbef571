// nubocheck's two streams, standard output and standard errors, which take
// its bytes as they are; defined by posix/output.cpp (the page's too) with C's
// streams, and by win32/output.cpp, where a console takes UTF-8 text as
// characters.
#pragma once

#include <string_view>

namespace nubo::check {

// Called once before any output.
void prepareOutput();

// Bytes to standard output, which may hold them until flushOutput.
void writeOutput(std::string_view bytes);

// Bytes to standard errors at once, after what standard output holds, so
// that the two come out in their order where they share a terminal.
void writeErrors(std::string_view bytes);

// What standard output holds written out: false when some of its output, now
// or before, could not be written; errno then says why, or is 0.
bool flushOutput();

// The parts to standard output, one after the other.
template <typename... Parts>
void print(const Parts&... parts) {
    (writeOutput(std::string_view(parts)), ...);
}

// The parts to standard errors, one after the other.
template <typename... Parts>
void printError(const Parts&... parts) {
    (writeErrors(std::string_view(parts)), ...);
}

}  // namespace nubo::check
