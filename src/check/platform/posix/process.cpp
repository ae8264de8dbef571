// nubocheck's process on POSIX systems: its standard descriptors and the local clock.
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "check/platform/process.h"
#include "platform/posix/zone_file.h"

namespace nubo::check {

// A closed standard descriptor gets /dev/null read-only, so that no file takes
// it and a write to it still fails.
void holdStandardHandles() {
    for (int fd = 0; fd <= 2; ++fd)
        if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            int held = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
            if (held >= 0 && held != fd) ::close(held);
        }
}

std::vector<std::string> commandArguments(int argc, char** argv) { return {argv, argv + argc}; }

// The zone's file is read as nubo reads it: never a FIFO or a device.
platform::Today systemToday() {
    time_t now = ::time(nullptr);
    platform::Today today{};
    if (platform::zoneDate(std::getenv("TZ"), now, today) != platform::ZoneDate::askLibrary) return today;
    struct tm local {};
    ::localtime_r(&now, &local);
    return platform::Today{static_cast<std::uint16_t>(local.tm_year + 1900),
                           static_cast<std::uint8_t>(local.tm_mon + 1), static_cast<std::uint8_t>(local.tm_mday),
                           static_cast<std::uint8_t>(local.tm_wday)};
}

}  // namespace nubo::check
