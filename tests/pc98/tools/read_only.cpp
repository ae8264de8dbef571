// RO.COM NAME, test-only: gives the file NAME the read-only attribute.
#include "dos.h"

extern "C" [[noreturn]] void dos98Main() {
    using namespace tool;
    exitWith(dos(0x4301, 0, 0x0001, offsetOf(commandTail())).carry ? 1 : 0);
}
