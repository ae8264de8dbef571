// Files through the MS-DOS handle calls (DOS/PC-98).
#include <cstddef>
#include <cstdint>

#include "platform/dos98/faults.h"
#include "platform/dos98/real_mode.h"
#include "platform/platform.h"

namespace nubo::platform {
namespace {

using namespace dos98;

// The most that one read or write call moves.
constexpr std::size_t transferPart = 0x8000;
// Attribute bits that forbid writing: read-only (01h), directory (10h).
constexpr std::uint16_t notWritable = 0x11;
constexpr std::uint16_t fileNotFound = 0x02;

// Creates a file known to be missing: access denied means no free entry.
OpenResult createFile(const char* name) {
    forgetCriticalError();
    Registers r = dos(0x3C00, 0, 0, offsetOf(name));
    if (!r.carry) return {r.ax, Fault::none};
    Fault fault = faultForError(r.ax);
    return {-1, fault == Fault::accessDenied ? Fault::directoryFull : fault};
}

// Reads (AH=3Fh) or writes (AH=40h) count bytes at DS:at, in parts. A short
// part ends it: the end of the file, or a full disk.
TransferResult transfer(std::uint16_t call, FileHandle file, std::uint16_t at, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
        std::uint16_t part = static_cast<std::uint16_t>(count - done > transferPart ? transferPart : count - done);
        forgetCriticalError();
        Registers r = dos(call, static_cast<std::uint16_t>(file), part, static_cast<std::uint16_t>(at + done));
        if (r.carry) return {done, faultForError(r.ax)};
        done += r.ax;
        if (r.ax < part) break;
    }
    return {done, Fault::none};
}

}  // namespace

OpenResult openForReading(const char* name) {
    // Read access, others not denied: needs the sharing modes of MS-DOS 3.0.
    if (dos98Major < 3) return {-1, Fault::unsupported};
    forgetCriticalError();
    Registers r = dos(0x3D40, 0, 0, offsetOf(name));
    if (r.carry) return {-1, faultForError(r.ax)};
    return {r.ax, Fault::none};
}

Fault createEmpty(const char* name) {
    OpenResult created = createFile(name);
    return created.fault != Fault::none ? created.fault : closeFile(created.handle);
}

OpenResult openForWriting(const char* name) {
    // A read-only file or a directory of that name may not be written. MS-DOS
    // refuses the open itself; some emulators' drives do not, so ask first.
    forgetCriticalError();
    Registers attributes = dos(0x4300, 0, 0, offsetOf(name));
    if (!attributes.carry && (attributes.cx & notWritable) != 0) return {-1, Fault::accessDenied};
    if (attributes.carry && criticalErrorSeen()) return {-1, criticalErrorFault()};
    forgetCriticalError();
    Registers r = dos(0x3D01, 0, 0, offsetOf(name));
    if (r.carry && r.ax == fileNotFound && !criticalErrorSeen()) return createFile(name);
    if (r.carry) return {-1, faultForError(r.ax)};
    return {r.ax, Fault::none};
}

std::uint32_t fileLength(FileHandle file) {
    forgetCriticalError();
    Registers end = dos(0x4202, static_cast<std::uint16_t>(file), 0, 0);
    dos(0x4200, static_cast<std::uint16_t>(file), 0, 0);
    if (end.carry) return 0;
    return static_cast<std::uint32_t>(end.dx) << 16 | end.ax;
}

TransferResult readFile(FileHandle file, std::uint8_t* into, std::size_t count) {
    return transfer(0x3F00, file, offsetOf(into), count);
}

TransferResult writeFile(FileHandle file, const std::uint8_t* from, std::size_t count) {
    return transfer(0x4000, file, offsetOf(from), count);
}

Fault truncateFile(FileHandle file) {
    // A write of 0 bytes sets the file's length to the position, still 0.
    forgetCriticalError();
    Registers r = dos(0x4000, static_cast<std::uint16_t>(file), 0, 0);
    return r.carry ? faultForError(r.ax) : Fault::none;
}

Fault closeFile(FileHandle file) {
    forgetCriticalError();
    Registers r = dos(0x3E00, static_cast<std::uint16_t>(file));
    return r.carry ? faultForError(r.ax) : Fault::none;
}

}  // namespace nubo::platform
