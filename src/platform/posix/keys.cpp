/*
 * Decides whether GRPH counts as held by asking up to three sources in turn: the environment, the
 * keyboard devices, then the virtual console. The device and console queries answer held, not held
 * or nothing, so a source that cannot tell is kept apart from a key that is up. Outside Linux both
 * give nothing, which leaves the environment to decide.
 */
#include "platform/posix/keys.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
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

// With 64-bit longs, KEY_RIGHTALT (100) is bit 36 of word 1.
bool hasKey(const KeyBits& bits, int key) { return (bits[key / longBits] >> (key % longBits)) & 1; }

// nothing: not a keyboard with an Alt key, or not readable
std::optional<bool> altOnDevice(int fd) {
    // Zeroed because the kernel may fill fewer bytes than asked for; keys beyond its answer then
    // read as absent.
    KeyBits keys{};
    if (::ioctl(fd, EVIOCGBIT(EV_KEY, sizeof keys), keys) < 0) return std::nullopt;
    // A mouse or power button has event nodes too; it must give no answer, not "Alt is up".
    if (!hasKey(keys, KEY_LEFTALT) && !hasKey(keys, KEY_RIGHTALT)) return std::nullopt;
    KeyBits held{};
    if (::ioctl(fd, EVIOCGKEY(sizeof held), held) < 0) return std::nullopt;
    return hasKey(held, KEY_LEFTALT) || hasKey(held, KEY_RIGHTALT);
}
#endif

}  // namespace

std::optional<bool> altOnKeyboards(const char* folder) {
#ifdef __linux__
    // open first: most machines without keyboards have no such folder. The
    // entries are read by the kernel's own call and opened by their paths:
    // the C library's directory functions would cost their bindings at every
    // start.
    int folderFd = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0) return std::nullopt;
    char path[PATH_MAX];
    std::size_t folderSize = 0;
    while (folder[folderSize] != 0 && folderSize < sizeof path - 1) {
        path[folderSize] = folder[folderSize];
        ++folderSize;
    }
    path[folderSize++] = '/';
    std::optional<bool> found;
    alignas(dirent64) char entries[4096];
    long size;
    while (!(found && *found) && (size = ::syscall(SYS_getdents64, folderFd, entries, sizeof entries)) > 0) {
        for (long at = 0; at < size && !(found && *found);) {
            const auto* entry = reinterpret_cast<const dirent64*>(entries + at);
            // Records vary in length. Stepping on before the checks below lets each continue move
            // to the next entry.
            at += entry->d_reclen;
            const char* name = entry->d_name;
            if (name[0] != 'e' || name[1] != 'v' || name[2] != 'e' || name[3] != 'n' || name[4] != 't') continue;
            std::size_t used = folderSize;
            for (; *name != 0 && used < sizeof path - 1; ++name) path[used++] = *name;
            path[used] = 0;
            int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
            if (fd < 0) continue;
            std::optional<bool> alt = altOnDevice(fd);
            ::close(fd);
            // A device without an answer leaves found as it was; a held Alt ends both loops, so no
            // later device can overwrite it.
            if (alt) found = *alt;
        }
    }
    ::close(folderFd);
    return found;
#else
    (void)folder;
    return std::nullopt;
#endif
}

std::optional<bool> altOnVirtualConsole(int fd) {
#ifdef __linux__
    // One byte serves both ways: the kernel reads the subcode from it and writes the shift state
    // over it.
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
    if (grph != nullptr && grph[0] == '1' && grph[1] == 0) return true;
    // Both "not held" and "nothing" go on to the console.
    if (altOnKeyboards("/dev/input").value_or(false)) return true;
    // Standard output is asked only when standard input gives no answer, as when input is
    // redirected.
    for (int fd : {STDIN_FILENO, STDOUT_FILENO})
        if (std::optional<bool> alt = altOnVirtualConsole(fd)) return *alt;
    return false;
}

}  // namespace nubo::platform::keys
