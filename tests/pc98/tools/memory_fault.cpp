// MEMFAULT.COM, test-only: stands in for the command interpreter (COMSPEC)
// and stays resident with an INT 21h hook (memory_fault.S) that spoils the
// next resize to FFFFh paragraphs, NUBO's taking back of its memory:
//
//   MEMFAULT.COM /C damage   MS-DOS finds the memory chain destroyed (error 7)
//   MEMFAULT.COM /C refuse   the hook answers error 9 (no such memory block)
#include "dos.h"

extern "C" {
void memoryFaultHook();
extern std::uint32_t memoryFaultFound;
extern std::uint16_t memoryFaultRefusal;
}

extern "C" [[noreturn]] void dos98Main() {
    using namespace tool;
    const char* text = commandTail();
    if (text[0] == '/' && text[1] == 'C' && text[2] == ' ') text += 3;
    memoryFaultRefusal = text[0] == 'r' ? 9 : 0;
    memoryFaultFound = readVector(0x21);
    setVector(0x21, static_cast<std::uint32_t>(ourSegment()) << 16 |
                        offsetOf(reinterpret_cast<const void*>(memoryFaultHook)));
    dos(0x3100, 0, 0, offsetOf(__paras));  // ends, staying resident
    __builtin_unreachable();
}
