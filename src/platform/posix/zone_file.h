// Today's local date from a compiled time zone file (TZif), read without the
// C library's time zone code: localtime_r reads the file through stdio and the
// heap and costs more instructions and pages than the rest of NUBO's run.
//
// Only plain cases are answered here: a file without leap seconds, version 2
// or later, and an instant that the file's table of transitions covers, or
// one after it whose rule is a fixed offset. For anything else these
// functions say no, and the caller asks localtime_r, so the answer is always
// the one the C library gives.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/platform.h"

namespace nubo::platform {

// The local date at now (seconds since 1970-01-01 00:00 UTC) by the zone
// file's bytes. False when the data is not a plain case (see above).
bool dateFromZoneData(const std::uint8_t* data, std::size_t size, std::int64_t now, Today& today);

// The same for the zone file at path, read whole (it must be small). Only a
// plain file is read: a FIFO or a device of that name would never end.
bool dateFromZoneFile(const char* path, std::int64_t now, Today& today);

enum class ZoneDate : std::uint8_t {
    answered,    // today holds the date
    askLibrary,  // not a plain case, or TZ is a rule rather than a file: localtime_r may answer
    universal,   // the zone's file is a FIFO, a device or a folder: read as unreadable, in UTC
};

// Today by the zone that tz names (as the TZ variable does: a file's name,
// after a colon or not, absolute or under TZDIR or /usr/share/zoneinfo), or
// by /etc/localtime for nullptr. The C library would read a FIFO of that
// name for ever; here such a zone is taken as the C library takes an
// unreadable one, as UTC.
ZoneDate zoneDate(const char* tz, std::int64_t now, Today& today);

}  // namespace nubo::platform
