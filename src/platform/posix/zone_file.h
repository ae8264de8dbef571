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

// The same for the zone file at path, read whole (it must be small).
bool dateFromZoneFile(const char* path, std::int64_t now, Today& today);

}  // namespace nubo::platform
