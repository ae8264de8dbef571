// Real-mode primitives of the tiny-model .COM build (g++ -m16): where our
// segment is, near pointers as offsets, far memory through FS (which the
// compiler never uses: it takes ES == DS), and the EXEC parameter block.
// Shared by the DOS/PC-98 system layer and the emulator tests' helper programs.
#pragma once

#include <cstdint>

namespace nubo::dos98 {

inline std::uint16_t ourSegment() {
    std::uint16_t value;
    asm("movw %%cs, %0" : "=r"(value));
    return value;
}

inline std::uint16_t offsetOf(const void* p) { return static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(p)); }

inline std::uint8_t peekByte(std::uint16_t segment, std::uint16_t offset) {
    std::uint8_t value;
    asm volatile("movw %1, %%fs\n\tmovb %%fs:(%2), %0"
                 : "=q"(value)
                 : "r"(segment), "r"(static_cast<std::uint32_t>(offset))
                 : "memory");
    return value;
}

inline std::uint16_t peekWord(std::uint16_t segment, std::uint16_t offset) {
    std::uint16_t value;
    asm volatile("movw %1, %%fs\n\tmovw %%fs:(%2), %0"
                 : "=r"(value)
                 : "r"(segment), "r"(static_cast<std::uint32_t>(offset))
                 : "memory");
    return value;
}

inline void pokeWord(std::uint16_t segment, std::uint16_t offset, std::uint16_t value) {
    asm volatile("movw %0, %%fs\n\tmovw %2, %%fs:(%1)"
                 :
                 : "r"(segment), "r"(static_cast<std::uint32_t>(offset)), "r"(value)
                 : "memory");
}

// The parameter block of INT 21h AX=4B00h (load and execute).
struct ExecBlock {
    std::uint16_t environment;
    std::uint16_t tailOffset, tailSegment;
    std::uint16_t fcb1Offset, fcb1Segment;
    std::uint16_t fcb2Offset, fcb2Segment;
} __attribute__((packed));

}  // namespace nubo::dos98
