// REC.COM, test-only: stands in for the command interpreter (COMSPEC) in the
// emulator tests. Records the command text after "/C " as CMDn.TXT and what
// NUBO.BAT held on disk meanwhile as CMDn.BAT, n counting from 0; exits with 3.
#include "dos.h"

namespace {

char buffer[12288];

void name(char* into, unsigned n, const char* extension) {
    const char head[] = "CMD";
    unsigned i = 0;
    for (; head[i] != 0; ++i) into[i] = head[i];
    if (n >= 10) into[i++] = static_cast<char>('0' + n / 10);
    into[i++] = static_cast<char>('0' + n % 10);
    for (unsigned k = 0; extension[k] != 0; ++k) into[i++] = extension[k];
    into[i] = 0;
}

}  // namespace

extern "C" [[noreturn]] void dos98Main() {
    using namespace tool;
    std::uint16_t psp = ourSegment();
    std::uint8_t count = peek<std::uint8_t>(psp, 0x80);
    std::uint16_t size = 0;
    for (std::uint16_t i = 0; i < count; ++i)
        buffer[size++] = static_cast<char>(peek<std::uint8_t>(psp, static_cast<std::uint16_t>(0x81 + i)));
    const char* text = buffer;
    if (size >= 3 && buffer[0] == '/' && buffer[1] == 'C' && buffer[2] == ' ') {
        text += 3;
        size = static_cast<std::uint16_t>(size - 3);
    }

    char textName[16], batchName[16];
    unsigned n = 0;
    for (;; ++n) {
        name(textName, n, ".TXT");
        Registers found = dos(0x3D00, 0, 0, offsetOf(textName));
        if (found.carry) break;
        dos(0x3E00, found.ax);
    }
    name(batchName, n, ".BAT");
    writeWholeFile(textName, text, size);

    Registers batch = dos(0x3D00, 0, 0, offsetOf("NUBO.BAT"));
    if (!batch.carry) {
        Registers read = dos(0x3F00, batch.ax, sizeof buffer, offsetOf(buffer));
        dos(0x3E00, batch.ax);
        writeWholeFile(batchName, buffer, read.carry ? 0 : read.ax);
    }
    exitWith(3);
}
