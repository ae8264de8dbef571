#include "check/platform/file_io.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace nubo::check {

std::optional<std::string> readWholeFile(const std::string& name, std::string& error) {
    int fd = name == "-" ? STDIN_FILENO : ::open(name.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0) {
        error = errno == ENOENT ? "no such file" : std::string("cannot read it: ") + std::strerror(errno);
        return std::nullopt;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || (name != "-" && !S_ISREG(st.st_mode))) {
        error = "not a plain file";
        ::close(fd);
        return std::nullopt;
    }
    std::string bytes;
    char chunk[65536];
    for (;;) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = std::string("cannot read it: ") + std::strerror(errno);
            if (fd != STDIN_FILENO) ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        bytes.append(chunk, static_cast<std::size_t>(n));
    }
    if (fd != STDIN_FILENO) ::close(fd);
    return bytes;
}

bool replaceFile(const std::string& name, const std::string& bytes, std::string& error) {
    std::string target = name;
    char resolved[PATH_MAX];
    struct stat link;
    if (::lstat(name.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        // The link is followed; one that leads nowhere is not replaced by a file of its own.
        if (::realpath(name.c_str(), resolved) == nullptr) {
            error = "a symbolic link to a file that does not exist";
            return false;
        }
        target = resolved;
    }
    struct stat old;
    bool existed = ::stat(target.c_str(), &old) == 0;
    if (existed && !S_ISREG(old.st_mode)) {
        error = "not a plain file";
        return false;
    }
    // A file the user may not write stays as it is, though its folder would let a new one take its place.
    if (existed && ::access(target.c_str(), W_OK) != 0) {
        error = std::string("it may not be written: ") + std::strerror(errno);
        return false;
    }
    std::size_t slash = target.rfind('/');
    std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    std::string temporary = (slash == std::string::npos ? "" : folder) + "." + base + ".XXXXXX";
    int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        error = "cannot create a file in " + folder + ": " + std::strerror(errno);
        return false;
    }
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode_t mode = existed ? (old.st_mode & 07777) : (0666 & ~mask);
    bool ok = true;
    for (std::size_t done = 0; ok && done < bytes.size();) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<std::size_t>(n);
    }
    if (ok && existed && (old.st_uid != ::geteuid() || old.st_gid != ::getegid()))
        (void)!::fchown(fd, old.st_uid, old.st_gid);  // only where we may give it away
    ok = ok && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    int saved = errno;
    ok = ::close(fd) == 0 && ok;
    if (ok && ::rename(temporary.c_str(), target.c_str()) != 0) {
        saved = errno;
        ok = false;
    }
    if (!ok) {
        error = std::string("cannot write it: ") + std::strerror(saved);
        ::unlink(temporary.c_str());
    }
    return ok;
}

}  // namespace nubo::check
