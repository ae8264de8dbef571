// nubocheck's output on POSIX systems and in the page: C's standard streams,
// standard output buffered, standard errors written at once.
#include <cerrno>
#include <cstdio>

#include "check/platform/output.h"

namespace nubo::check {

void prepareOutput() {}

void writeOutput(std::string_view bytes) { std::fwrite(bytes.data(), 1, bytes.size(), stdout); }

void writeErrors(std::string_view bytes) {
    std::fflush(stdout);
    std::fwrite(bytes.data(), 1, bytes.size(), stderr);
    std::fflush(stderr);
}

bool flushOutput() {
    bool failed = std::ferror(stdout) != 0;
    if (!failed) errno = 0;
    return std::fflush(stdout) == 0 && !failed && std::ferror(stdout) == 0;
}

}  // namespace nubo::check
