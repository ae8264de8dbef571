#include "check/platform/file_io.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace nubo::check {
namespace {

const char tooLarge[] = "it is larger than 1048576 bytes, the most that edit and convert take";
const char othersLink[] =
    "a symbolic link of another user in a folder that anyone may write to: it is not followed (as nubo does not)";
const char danglingLink[] = "a symbolic link to a file that does not exist";

std::string systemError(const char* what, int error) { return std::string(what) + ": " + std::strerror(error); }

// At most wholeFileLimit bytes of fd, or nullopt with error set (also for a larger file).
std::optional<std::string> readAll(int fd, std::string& error) {
    std::string bytes;
    struct stat st;
    if (::fstat(fd, &st) == 0 && st.st_size > static_cast<off_t>(wholeFileLimit)) {
        error = tooLarge;
        return std::nullopt;
    }
    char chunk[65536];
    for (;;) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = systemError("cannot read it", errno);
            return std::nullopt;
        }
        if (n == 0) return bytes;
        // A file that grows, standard input and /proc's files say nothing of their size beforehand.
        if (bytes.size() + static_cast<std::size_t>(n) > wholeFileLimit) {
            error = tooLarge;
            return std::nullopt;
        }
        bytes.append(chunk, static_cast<std::size_t>(n));
    }
}

// A folder, open, and the name of an entry in it: what is replaced is always
// that entry, whatever the path to the folder turns into meanwhile.
struct Place {
    int folder = -1;
    std::string base;
    Place() = default;
    Place(const Place&) = delete;
    Place& operator=(const Place&) = delete;
    ~Place() {
        if (folder >= 0) ::close(folder);
    }
};

// In a folder that anyone may write to and only owners delete from (/tmp), a
// link is followed only when it is the user's or the folder owner's, as nubo
// and the kernel's protected_symlinks have it: another user's link there
// would choose the file that is replaced.
bool mayFollowLink(int folder, const struct stat& link) {
    struct stat st;
    if (::fstat(folder, &st) != 0) return false;
    bool shared = (st.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH);
    return !shared || link.st_uid == ::geteuid() || link.st_uid == st.st_uid;
}

// The entry that name leads to, its links followed one by one under that rule.
bool locate(const std::string& name, Place& place, std::string& error) {
    std::string path = name;
    for (int links = 0; links <= 40; ++links) {
        std::size_t slash = path.rfind('/');
        std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
        place.base = slash == std::string::npos ? path : path.substr(slash + 1);
        if (place.base.empty() || place.base == "." || place.base == "..") {
            error = "not a plain file";
            return false;
        }
        if (place.folder >= 0) ::close(place.folder);
        place.folder = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (place.folder < 0) {
            error = links > 0 && errno == ENOENT ? danglingLink : systemError(("cannot open " + folder).c_str(), errno);
            return false;
        }
        struct stat st;
        if (::fstatat(place.folder, place.base.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT) {
                error = systemError("cannot read it", errno);
                return false;
            }
            // A link that leads nowhere is not replaced by a file of its own.
            if (links > 0) error = danglingLink;
            return links == 0;
        }
        if (!S_ISLNK(st.st_mode)) return true;
        if (!mayFollowLink(place.folder, st)) {
            error = othersLink;
            return false;
        }
        char target[PATH_MAX];
        ssize_t n = ::readlinkat(place.folder, place.base.c_str(), target, sizeof target);
        if (n <= 0 || static_cast<std::size_t>(n) >= sizeof target) {
            error = systemError("cannot read the link", n < 0 ? errno : ENAMETOOLONG);
            return false;
        }
        path = target[0] == '/' ? std::string(target, n) : folder + "/" + std::string(target, n);
    }
    error = systemError("cannot follow it", ELOOP);
    return false;
}

// A file without any write permission bit is read-only, as nubo treats it:
// also for root, who could write it anyway.
bool mayWrite(const Place& place, const struct stat& st, std::string& error) {
    if (!S_ISREG(st.st_mode)) {
        error = "not a plain file";
        return false;
    }
    if ((st.st_mode & 0222) == 0) {
        error = "it may not be written: it is read-only (no write permission)";
        return false;
    }
    // A file the user may not write stays as it is, though its folder would let a new one take its place.
    if (::faccessat(place.folder, place.base.c_str(), W_OK, AT_EACCESS) != 0) {
        error = systemError("it may not be written", errno);
        return false;
    }
    return true;
}

// Whether the entry holds what the caller read (nullopt: that there is none).
bool holds(const Place& place, const std::optional<std::string>& before) {
    int fd = ::openat(place.folder, place.base.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return !before && errno == ENOENT;
    std::string error;
    struct stat st;
    std::optional<std::string> now = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? readAll(fd, error) : std::nullopt;
    ::close(fd);
    return before && now == before;
}

// The signals that would end the process wait while the temporary file
// exists; a write past the file size limit fails as a full disk would.
class EndingSignalsHeld {
public:
    EndingSignalsHeld() {
        sigset_t held;
        sigemptyset(&held);
        for (int s : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGUSR1, SIGUSR2, SIGALRM}) sigaddset(&held, s);
        ::sigprocmask(SIG_BLOCK, &held, &mask_);
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        ::sigaction(SIGXFSZ, &ignore, &fileSize_);
    }
    ~EndingSignalsHeld() {
        ::sigaction(SIGXFSZ, &fileSize_, nullptr);
        ::sigprocmask(SIG_SETMASK, &mask_, nullptr);
    }
    EndingSignalsHeld(const EndingSignalsHeld&) = delete;
    EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

private:
    sigset_t mask_;
    struct sigaction fileSize_ {};
};

// A new file ".NAME.XXXXXX" beside the entry, readable by its owner alone.
int createBeside(const Place& place, std::string& temporary) {
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    std::uint64_t seed = static_cast<std::uint64_t>(now.tv_nsec) ^ (static_cast<std::uint64_t>(::getpid()) << 16);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = "." + place.base + ".";
        for (int i = 0; i < 6; ++i) {
            seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
            temporary += letters[(seed >> 33) % (sizeof letters - 1)];
        }
        int fd = ::openat(place.folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

bool writeAll(int fd, const std::string& bytes) {
    for (std::size_t done = 0; done < bytes.size();) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

std::optional<std::string> readWholeFile(const std::string& name, std::string& error) {
    if (name == "-") return readAll(STDIN_FILENO, error);
    int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = errno == ENOENT ? "no such file" : systemError("cannot read it", errno);
        return std::nullopt;
    }
    struct stat st;
    std::optional<std::string> bytes;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        error = "not a plain file";
    else
        bytes = readAll(fd, error);
    ::close(fd);
    return bytes;
}

bool mayReplace(const std::string& name, std::string& error) {
    Place place;
    if (!locate(name, place, error)) return false;
    struct stat st;
    return ::fstatat(place.folder, place.base.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || mayWrite(place, st, error);
}

Replacement replaceFile(const std::string& name, const std::string& bytes, const std::optional<std::string>* before) {
    Replacement result;
    Place place;
    if (!locate(name, place, result.error)) return result;
    struct stat old;
    bool existed = ::fstatat(place.folder, place.base.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
    if (existed && !mayWrite(place, old, result.error)) return result;
    result.names = existed ? old.st_nlink : 1;

    EndingSignalsHeld held;
    std::string temporary;
    int fd = createBeside(place, temporary);
    if (fd < 0) {
        result.error = systemError("cannot create a file beside it", errno);
        return result;
    }
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode_t mode = existed ? (old.st_mode & 07777) : (0666 & ~mask);
    bool ok = writeAll(fd, bytes);
    if (ok && existed && (old.st_uid != ::geteuid() || old.st_gid != ::getegid()))
        (void)!::fchown(fd, old.st_uid, old.st_gid);  // only where we may give it away
    ok = ok && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    int saved = errno;
    ok = ::close(fd) == 0 && ok;
    if (!ok) result.error = systemError("cannot write it", saved);

    // The entry as it is now, just before the rename: a link put there
    // meanwhile was not the file that was checked, and is not replaced.
    struct stat now;
    bool exists = ok && ::fstatat(place.folder, place.base.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0;
    if (ok && exists && S_ISLNK(now.st_mode)) {
        result.error = mayFollowLink(place.folder, now) ? "it was made a symbolic link meanwhile" : othersLink;
        ok = false;
    } else if (ok && before != nullptr && !holds(place, *before)) {
        result.outcome = Replaced::changed;
        ok = false;
    }
    if (ok && ::renameat(place.folder, temporary.c_str(), place.folder, place.base.c_str()) != 0) {
        result.error = systemError("cannot write it", errno);
        ok = false;
    }
    if (!ok) ::unlinkat(place.folder, temporary.c_str(), 0);
    if (ok) result.outcome = Replaced::written;
    return result;
}

}  // namespace nubo::check
