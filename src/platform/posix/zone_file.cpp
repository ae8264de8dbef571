/*
 * Finds the local date at an instant from the bytes of a compiled zone file. The path is built
 * from the zone's name, the file is loaded into a stack buffer, its layout is checked, the UTC
 * offset in force is looked up, and the shifted seconds are turned into a calendar date. A
 * doubtful step gives up with a refusal rather than a guess, and the date is written only once it
 * is settled. Nothing is kept between calls.
 */
#include "platform/posix/zone_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix/stat.h"

namespace nubo::platform {
namespace {

// Magic (4), version (1), unused bytes (15) and six counts of 4 bytes each: the counts start at
// byte 20.
constexpr std::size_t headerSize = 44;

// Read byte by byte, so p needs no alignment; each byte is widened first because shifting an int
// by 24 could overflow.
std::uint32_t be32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

// Joined unsigned and converted last, so that instants before 1970 come out negative.
std::int64_t be64(const std::uint8_t* p) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(be32(p)) << 32 | be32(p + 4));
}

struct Header {
    std::uint8_t version;
    std::size_t isut, isstd, leaps, times, types, chars;
};

bool readHeader(const std::uint8_t* data, std::size_t size, std::size_t at, Header& header) {
    // The size is tested first: size - headerSize would wrap for a shorter buffer.
    if (size < headerSize || at > size - headerSize) return false;
    const std::uint8_t* p = data + at;
    if (p[0] != 'T' || p[1] != 'Z' || p[2] != 'i' || p[3] != 'f') return false;
    header.version = p[4];
    std::uint32_t counts[6];
    for (int i = 0; i < 6; ++i) {
        counts[i] = be32(p + 20 + 4 * i);
        // The cap also keeps the sums in dataSize below 2 MB, so they cannot overflow.
        if (counts[i] > 0xFFFF) return false;  // no real zone comes near
    }
    header.isut = counts[0];
    header.isstd = counts[1];
    header.leaps = counts[2];
    header.times = counts[3];
    header.types = counts[4];
    header.chars = counts[5];
    return true;
}

// Bytes that follow a header, with times of 4 or 8 bytes. Two transitions, two types and 8 name
// characters with 8-byte times take 16 + 2 + 12 + 8 = 38.
std::size_t dataSize(const Header& h, std::size_t timeSize) {
    return h.times * timeSize + h.times + h.types * 6 + h.chars + h.leaps * (timeSize + 4) + h.isstd + h.isut;
}

bool isLetter(std::uint8_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(std::uint8_t c) { return c >= '0' && c <= '9'; }

// One to two digits, at most limit.
bool readNumber(const std::uint8_t*& p, const std::uint8_t* end, int limit, int& value) {
    if (p == end || !isDigit(*p)) return false;
    value = *p++ - '0';
    // A third digit is left unread, and the caller then fails on it.
    if (p != end && isDigit(*p)) value = value * 10 + (*p++ - '0');
    return value <= limit;
}

// The offset east of UTC of a rule without daylight saving time, such as
// "UTC0", "JST-9" or "<+0530>-5:30": a name, then the offset west of UTC.
bool fixedRuleOffset(const std::uint8_t* p, const std::uint8_t* end, std::int64_t& offset) {
    const std::uint8_t* start = p;
    while (p != end && isLetter(*p)) ++p;
    // Fewer than three letters is no plain name, so the text is read again from its start as a
    // name in angle brackets.
    if (p - start < 3) {
        p = start;
        if (p == end || *p++ != '<') return false;
        start = p;
        while (p != end && (isLetter(*p) || isDigit(*p) || *p == '+' || *p == '-')) ++p;
        if (p - start < 3 || p == end || *p++ != '>') return false;
    }
    std::int64_t sign = -1;  // a plain offset lies west of UTC
    // The sign is turned round: "JST-9" gives +32400, and "<+0530>-5:30" gives +19800.
    if (p != end && (*p == '+' || *p == '-')) sign = *p++ == '-' ? 1 : -1;
    int hours = 0, minutes = 0, seconds = 0;
    if (!readNumber(p, end, 24, hours)) return false;
    if (p != end && *p == ':') {
        ++p;
        if (!readNumber(p, end, 59, minutes)) return false;
        if (p != end && *p == ':') {
            ++p;
            if (!readNumber(p, end, 59, seconds)) return false;
        }
    }
    if (p != end) return false;  // a daylight saving part, or anything else
    offset = sign * (hours * 3600 + minutes * 60 + seconds);
    return true;
}

// The civil date of a day counted from 1970-01-01 (H. Hinnant's algorithm).
Today dateOfDay(std::int64_t days) {
    // Counts from 1 March of year 0, so that a leap day is the last day of its year. Day 0 becomes
    // 719468: era 4, year 369 of it, day 306, which is 1 January 1970.
    const std::int64_t z = days + 719468;
    // Rounds down for negative z too, so dayOfEra stays within 0 to 146096.
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t dayOfEra = z - era * 146097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t shifted = (5 * dayOfYear + 2) / 153;
    const std::int64_t day = dayOfYear - (153 * shifted + 2) / 5 + 1;
    const std::int64_t month = shifted < 10 ? shifted + 3 : shifted - 9;
    // January and February end a year that began in March, so they belong to the next civil year.
    const std::int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    std::int64_t weekday = (days + 4) % 7;  // 1970-01-01 was a Thursday
    // The remainder is negative before 1970: day -5 gives -1, then 6, a Saturday (Sunday is 0).
    if (weekday < 0) weekday += 7;
    return Today{static_cast<std::uint16_t>(year), static_cast<std::uint8_t>(month), static_cast<std::uint8_t>(day),
                 static_cast<std::uint8_t>(weekday)};
}

}  // namespace

bool dateFromZoneData(const std::uint8_t* data, std::size_t size, std::int64_t now, Today& today) {
    // The first header and its 32-bit data, then the 64-bit header and data.
    Header first{};
    if (!readHeader(data, size, 0, first)) return false;
    if (first.version < '2' || first.version > '4') return false;
    const std::size_t second = headerSize + dataSize(first, 4);
    Header h{};
    if (!readHeader(data, size, second, h)) return false;
    const std::size_t body = second + headerSize;
    const std::size_t footer = body + dataSize(h, 8);
    // From here on the tables are known to lie inside the buffer, and there is at least one type
    // to take an offset from.
    if (footer > size || h.leaps != 0 || h.types == 0) return false;

    const std::uint8_t* transitions = data + body;
    const std::uint8_t* typeOf = transitions + h.times * 8;
    const std::uint8_t* types = typeOf + h.times;
    for (std::size_t i = 0; i < h.times; ++i) {
        if (typeOf[i] >= h.types) return false;
        // The binary search below relies on strictly rising times.
        if (i > 0 && be64(transitions + 8 * i) <= be64(transitions + 8 * (i - 1))) return false;
    }
    for (std::size_t i = 0; i < h.types; ++i) {
        const std::uint8_t* info = types + 6 * i;
        if (info[4] > 1 || info[5] >= h.chars) return false;
    }
    auto offsetOfType = [&](std::size_t type) {
        // Goes through 32 signed bits so that offsets west of UTC stay negative.
        return static_cast<std::int64_t>(static_cast<std::int32_t>(be32(types + 6 * type)));
    };

    std::int64_t offset = 0;
    // An empty table must be caught first: there is no transition to read, and h.times - 1 would
    // wrap.
    if (h.times == 0 || now < be64(transitions)) {
        // Before the table: the first type that is not daylight saving time.
        std::size_t type = 0;
        while (type < h.types && types[6 * type + 4] != 0) ++type;
        offset = offsetOfType(type == h.types ? 0 : type);
    } else if (now >= be64(transitions + 8 * (h.times - 1))) {
        // Behind the table: the rule in the footer, "\n" rule "\n".
        const std::uint8_t* p = data + footer;
        const std::uint8_t* end = data + size;
        // At least one rule character is required, so an empty footer is refused.
        if (end - p < 3 || p[0] != '\n' || end[-1] != '\n') return false;
        for (const std::uint8_t* c = p + 1; c != end - 1; ++c)
            if (*c == '\n' || *c == 0) return false;
        if (!fixedRuleOffset(p + 1, end - 1, offset)) return false;
    } else {
        // Inside the table: the type of the last transition at or before now.
        std::size_t low = 0, high = h.times - 1;  // t[low] <= now < t[high]
        // With transitions at 100, 200, 300 and now 250, low moves to 1 and the search stops
        // there.
        while (high - low > 1) {
            const std::size_t middle = low + (high - low) / 2;
            if (now < be64(transitions + 8 * middle))
                high = middle;
            else
                low = middle;
        }
        offset = offsetOfType(typeOf[low]);
    }

    const std::int64_t local = now + offset;
    // With negatives refused, the division below rounds down; the upper bound keeps the year
    // within 16 bits. At 54000 with offset 32400, local is 86400, so the date is 2 January 1970.
    if (local < 0 || local > (std::int64_t{1} << 40)) return false;
    today = dateOfDay(local / 86400);
    return true;
}

namespace {

enum class FileRead : std::uint8_t { read, missing, notPlain, failed };

// At most size bytes of the file at path, opened without waiting (a FIFO's
// open would wait for a writer) and read only when it is a plain file.
FileRead readPlainFile(const char* path, std::uint8_t* data, std::size_t& size) {
    int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return FileRead::missing;
    struct stat st;
    // Asked of the open descriptor, so the file checked is the one read.
    if (statOf(fd, st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return FileRead::notPlain;
    }
    // size comes in as the buffer's capacity and goes out as the bytes read.
    std::size_t limit = size;
    size = 0;
    FileRead result = FileRead::read;
    for (;;) {
        ssize_t n = ::read(fd, data + size, limit - size);
        if (n < 0) {
            result = FileRead::failed;
            break;
        }
        if (n == 0) break;
        size += static_cast<std::size_t>(n);
        // A file that just fills the buffer is refused as well: its end has not been seen, and a
        // read of zero bytes would pass for it.
        if (size == limit) {
            result = FileRead::failed;  // too large to be a plain case
            break;
        }
    }
    ::close(fd);
    return result;
}

}  // namespace

bool dateFromZoneFile(const char* path, std::int64_t now, Today& today) {
    std::uint8_t data[8192];
    std::size_t size = sizeof data;
    return readPlainFile(path, data, size) == FileRead::read && dateFromZoneData(data, size, now, today);
}

ZoneDate zoneDate(const char* tz, std::int64_t now, Today& today) {
    char path[4096];
    if (tz == nullptr) tz = "/etc/localtime";
    if (*tz == ':') ++tz;
    if (*tz == 0) return ZoneDate::askLibrary;
    std::size_t length = 0;
    // Stops one byte short of the buffer, leaving room for the final zero.
    auto append = [&](const char* text) {
        while (*text != 0 && length < sizeof path - 1) path[length++] = *text++;
    };
    if (*tz != '/') {
        const char* folder = ::getenv("TZDIR");
        append(folder != nullptr && *folder != 0 ? folder : "/usr/share/zoneinfo");
        append("/");
    }
    append(tz);
    path[length] = 0;
    std::uint8_t data[8192];
    std::size_t size = sizeof data;
    switch (readPlainFile(path, data, size)) {
        case FileRead::read:
            return dateFromZoneData(data, size, now, today) ? ZoneDate::answered : ZoneDate::askLibrary;
        // Rounds down before 1970: now = -1 gives day -1, 31 December 1969.
        case FileRead::notPlain: today = dateOfDay((now >= 0 ? now : now - 86399) / 86400); return ZoneDate::universal;
        // A rule such as "JST-9" normally ends here, since no file has that name.
        case FileRead::missing:
        case FileRead::failed: break;
    }
    return ZoneDate::askLibrary;
}

}  // namespace nubo::platform
