#include "platform/posix/keys.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <climits>
#include <cstddef>

#ifdef __linux__
#include <linux/input.h>
#include <linux/keyboard.h>
#include <linux/tiocl.h>
#endif

namespace nubo::platform::keys {
namespace {

#ifdef __linux__
constexpr std::size_t longBits = sizeof(unsigned long) * CHAR_BIT;
using KeyBits = unsigned long[KEY_MAX / longBits + 1];

bool hasKey(const KeyBits& bits, int key) { return (bits[key / longBits] >> (key % longBits)) & 1; }

// nothing: not a keyboard with an Alt key, or not readable
std::optional<bool> altOnDevice(int fd) {
    KeyBits keys{};
    if (::ioctl(fd, EVIOCGBIT(EV_KEY, sizeof keys), keys) < 0) return std::nullopt;
    if (!hasKey(keys, KEY_LEFTALT) && !hasKey(keys, KEY_RIGHTALT)) return std::nullopt;
    KeyBits held{};
    if (::ioctl(fd, EVIOCGKEY(sizeof held), held) < 0) return std::nullopt;
    return hasKey(held, KEY_LEFTALT) || hasKey(held, KEY_RIGHTALT);
}
#endif

}  // namespace

std::optional<bool> altOnKeyboards(const char* folder) {
#ifdef __linux__
    // open first: most machines without keyboards have no such folder, and a
    // failed open is cheaper than a failed opendir.
    int folderFd = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0) return std::nullopt;
    DIR* devices = ::fdopendir(folderFd);
    if (devices == nullptr) {
        ::close(folderFd);
        return std::nullopt;
    }
    std::optional<bool> found;
    while (const struct dirent* entry = ::readdir(devices)) {
        if (::strncmp(entry->d_name, "event", 5) != 0) continue;
        int fd = ::openat(::dirfd(devices), entry->d_name, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) continue;
        std::optional<bool> alt = altOnDevice(fd);
        ::close(fd);
        if (!alt) continue;
        found = *alt;
        if (*alt) break;
    }
    ::closedir(devices);
    return found;
#else
    (void)folder;
    return std::nullopt;
#endif
}

std::optional<bool> altOnVirtualConsole(int fd) {
#ifdef __linux__
    char request = TIOCL_GETSHIFTSTATE;
    if (::ioctl(fd, TIOCLINUX, &request) != 0) return std::nullopt;
    return (request & ((1 << KG_ALT) | (1 << KG_ALTGR))) != 0;
#else
    (void)fd;
    return std::nullopt;
#endif
}

bool grphHeld() {
    const char* grph = ::getenv("NUBO_GRPH");
    if (grph != nullptr && ::strcmp(grph, "1") == 0) return true;
    if (altOnKeyboards("/dev/input").value_or(false)) return true;
    for (int fd : {STDIN_FILENO, STDOUT_FILENO})
        if (std::optional<bool> alt = altOnVirtualConsole(fd)) return *alt;
    return false;
}

}  // namespace nubo::platform::keys
