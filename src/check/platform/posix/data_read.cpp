/*
 * Opens the data file without waiting, sorts out what cannot be read as a plain file, and then
 * reads up to the limit.
 */
#include "check/platform/data_read.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace nubo::check {

DataRead readDataFile(const std::string& name, std::size_t limit) {
    DataRead result;
    // Non-blocking, as nubo opens it, so that a FIFO of that name cannot hang.
    int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // Kept, because lstat may overwrite errno.
        int error = errno;
        struct stat link;
        // open follows a link and lstat does not, so a link found after ENOENT is one that leads
        // nowhere.
        if (error == ENOENT && ::lstat(name.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
            result.state = DataState::danglingLink;
        else if (error == ENOENT)
            result.state = DataState::missing;
        else
            result = DataRead{DataState::unreadable, {}, 0, std::strerror(error)};
        return result;
    }
    struct stat st;
    // Asked of the open descriptor, so the answer is about the very file that is read below, even
    // if the name changes meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        result.state = DataState::notPlain;
        return result;
    }
    result.state = DataState::read;
    result.statSize = st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
    result.bytes.resize(limit);
    std::size_t done = 0;
    // A read may give less than asked for, so it is repeated until the limit or the file's end.
    while (done < limit) {
        ssize_t n = ::read(fd, result.bytes.data() + done, limit - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // The text is taken before close, which may change errno.
            result = DataRead{DataState::unreadable, {}, 0, std::strerror(errno)};
            ::close(fd);
            return result;
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    result.bytes.resize(done);
    return result;
}

}  // namespace nubo::check
