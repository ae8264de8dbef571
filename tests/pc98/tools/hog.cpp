// HOG.COM PARAGRAPHS PROGRAM [ARGUMENTS], test-only: takes all free memory
// but PARAGRAPHS (hexadecimal) paragraphs, then runs PROGRAM in what is
// left, for the low-memory checks; ends with PROGRAM's exit code.
#include "dos.h"

namespace {

char program[64];
std::uint8_t tail[128];

}  // namespace

extern "C" [[noreturn]] void dos98Main() {
    using namespace tool;
    const char* c = commandTail();
    std::uint16_t leave = 0;
    for (; *c != 0 && *c != ' '; ++c)
        leave = static_cast<std::uint16_t>(leave * 16 + (*c <= '9' ? *c - '0' : (*c | 0x20) - 'a' + 10));
    while (*c == ' ') ++c;
    std::size_t n = 0;
    for (; *c != 0 && *c != ' ' && n < sizeof program - 1; ++c) program[n++] = *c;
    program[n] = 0;
    n = 0;
    for (; *c != 0 && n < 126; ++c) tail[1 + n++] = static_cast<std::uint8_t>(*c);
    tail[0] = static_cast<std::uint8_t>(n);
    tail[1 + n] = '\r';

    dos(0x4A00, offsetOf(__paras));           // our block down to what we need (ES = ours)
    Registers largest = dos(0x4800, 0xFFFF);  // fails, telling the largest free block
    if (largest.bx > leave + 1) dos(0x4800, static_cast<std::uint16_t>(largest.bx - leave - 1));

    std::uint16_t segment = ourSegment();
    ExecBlock block{0, offsetOf(tail), segment, 0x5C, segment, 0x6C, segment};
    if (dos98Exec(program, &block) != 0) exitWith(99);
    exitWith(static_cast<std::uint8_t>(dos(0x4D00).ax));  // the program's own exit code
}
