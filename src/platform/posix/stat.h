// fstat, as the C library does it, but with the empty path from our own data:
// the library's own fstat would touch a page of its read-only data, and the
// kernel maps a dozen more around it.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>

namespace nubo::platform {

inline int statOf(int fd, struct stat& st) { return ::fstatat(fd, "", &st, AT_EMPTY_PATH); }

}  // namespace nubo::platform
