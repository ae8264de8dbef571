// A system that does nothing, for the micro-benchmarks: the core's own work
// is measured, not the disk's. Files take every byte, the date is fixed, and
// the run's exit jumps back into the benchmark loop.
#include "bench_platform.h"

#include "selection/section_lookup.h"

namespace nubo::bench {

std::jmp_buf exitPoint;
std::size_t bytesWritten;
std::uint8_t heldKeys;

}  // namespace nubo::bench

namespace nubo::platform {

StartStatus startUp() { return StartStatus::ok; }
void giveBack() {}
void exitProcess(std::uint8_t) { std::longjmp(bench::exitPoint, 1); }

Bytes commandTail() {
    static const std::uint8_t tail[] = {'\r'};
    return Bytes(tail, 1);
}

// A Wednesday with keys of every kind: -MD0415, -MW0433, -D3.
Today readToday() { return Today{2026, 4, 15, 3}; }
std::uint8_t senseKeyGroup(std::uint8_t group) { return group == grphKeyGroup ? bench::heldKeys : std::uint8_t{0}; }

OpenResult openForReading(const char*) { return {3, Fault::none}; }
Fault createEmpty(const char*) { return Fault::none; }
OpenResult openForWriting(const char*) { return {4, Fault::none}; }
std::uint32_t fileLength(FileHandle) { return 0; }
TransferResult readFile(FileHandle, std::uint8_t*, std::size_t) { return {0, Fault::none}; }
TransferResult writeFile(FileHandle, const std::uint8_t*, std::size_t count) {
    bench::bytesWritten += count;
    return {count, Fault::none};
}
Fault truncateFile(FileHandle) { return Fault::none; }
Fault closeFile(FileHandle) { return Fault::none; }

CommandStatus runCommand(Bytes) { return CommandStatus::ran; }

// The other screen steps: nubocheck's screenless display (src/check/model/screenless_display.cpp).
void showCharacter(Bytes) {}
void showLineBreak(bool) {}
void writeStandardOutput(Bytes) {}
void writeDirect(Bytes) {}

}  // namespace nubo::platform
