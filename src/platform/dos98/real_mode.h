// Real-mode primitives of the tiny-model .COM build (g++ -m16): the MS-DOS
// and BIOS calls, where our segment is, near pointers as offsets, far memory
// through FS (which the compiler never uses: it takes ES == DS), interrupt
// vectors, the graphics BIOS (LIO) and what start.S provides.
// Shared by the DOS/PC-98 system layer and the emulator tests' helper programs;
// static, so that each program's copy is its own and may take its arguments in
// registers.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <type_traits>

// In start.S.
extern "C" {
int dos98Exec(const char* path, void* parameterBlock);
void dos98CtrlC();
void dos98Stop();
void dos98Critical();
extern std::uint32_t dos98FoundStop;
extern volatile std::uint16_t dos98CriticalAx;
extern volatile std::uint16_t dos98CriticalCode;
extern volatile std::uint16_t dos98CriticalAttribute;
extern volatile std::uint16_t dos98CriticalExtended;
extern volatile std::uint8_t dos98CriticalSeen;
extern std::uint8_t dos98Major;
// The memory the program needs (image, data, stack) in paragraphs, from the
// link script: the symbol's address is the count.
extern char __paras[];
}

namespace nubo::dos98 {

// --- MS-DOS and the BIOS ---------------------------------------------------------

struct Registers {
    std::uint16_t ax, bx, cx, dx, si, di;
    bool carry;
};

static inline Registers dos(Registers r) {
    bool carry;
    asm volatile("int $0x21"
                 : "+a"(r.ax), "+b"(r.bx), "+c"(r.cx), "+d"(r.dx), "+S"(r.si), "+D"(r.di), "=@ccc"(carry)
                 :
                 : "memory");
    r.carry = carry;
    return r;
}

static inline Registers dos(std::uint16_t ax, std::uint16_t bx = 0, std::uint16_t cx = 0, std::uint16_t dx = 0) {
    return dos(Registers{ax, bx, cx, dx, 0, 0, false});
}

// The CRT and keyboard BIOS (INT 18h).
static inline std::uint16_t bios18(std::uint16_t ax, std::uint16_t dx = 0) {
    asm volatile("pushw %%bp\n\tint $0x18\n\tpopw %%bp"
                 : "+a"(ax), "+d"(dx)
                 :
                 : "bx", "cx", "si", "di", "memory", "cc");
    return ax;
}

// One byte straight to the console driver (INT 29h), whatever standard output is.
static inline void consoleByte(std::uint8_t byte) {
    std::uint16_t ax = byte;
    asm volatile("pushal\n\tint $0x29\n\tpopal" : : "a"(ax) : "memory", "cc");
}

// --- Memory --------------------------------------------------------------------------

static inline std::uint16_t ourSegment() {
    std::uint16_t value;
    asm("movw %%cs, %0" : "=r"(value));
    return value;
}

static inline std::uint16_t offsetOf(const void* p) {
    return static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(p));
}

// A byte or a word of far memory (segment:offset); the register's size makes
// the move a movb or a movw.
template <typename T>
static T peek(std::uint16_t segment, std::uint16_t offset) {
    static_assert(std::is_same_v<T, std::uint8_t> || std::is_same_v<T, std::uint16_t>);
    T value;
    asm volatile("movw %1, %%fs\n\tmov %%fs:(%2), %0"
                 : "=q"(value)
                 : "r"(segment), "r"(static_cast<std::uint32_t>(offset))
                 : "memory");
    return value;
}

// T is named at the call, never taken from the value.
template <typename T>
static void poke(std::uint16_t segment, std::uint16_t offset, std::type_identity_t<T> value) {
    static_assert(std::is_same_v<T, std::uint8_t> || std::is_same_v<T, std::uint16_t>);
    asm volatile("movw %0, %%fs\n\tmov %2, %%fs:(%1)"
                 :
                 : "r"(segment), "r"(static_cast<std::uint32_t>(offset)), "q"(value)
                 : "memory");
}

// --- Interrupt vectors ---------------------------------------------------------------

static inline std::uint32_t readVector(std::uint8_t number) {
    std::uint16_t offset = peek<std::uint16_t>(0, static_cast<std::uint16_t>(number * 4));
    std::uint16_t segment = peek<std::uint16_t>(0, static_cast<std::uint16_t>(number * 4 + 2));
    return static_cast<std::uint32_t>(segment) << 16 | offset;
}

static inline void setVector(std::uint8_t number, std::uint32_t farPointer) {
    // AH=25h takes DS:DX; DS is set only inside the asm.
    std::uint16_t ax = static_cast<std::uint16_t>(0x2500 | number);
    std::uint16_t segment = static_cast<std::uint16_t>(farPointer >> 16);
    std::uint16_t offset = static_cast<std::uint16_t>(farPointer);
    asm volatile("pushw %%ds\n\tmovw %2, %%ds\n\tint $0x21\n\tpopw %%ds"
                 : "+a"(ax)
                 : "d"(offset), "r"(segment)
                 : "memory", "cc");
}

// --- Graphics BIOS (LIO) ---------------------------------------------------------------

// The graphics BIOS keeps its state in a work area at DS:0620h and on; the
// calls get their parameters at DS:BX. Both live here, DS pointing at it.
alignas(16) static inline std::uint8_t lioArea[0xA20];
constexpr std::uint16_t lioParameters = 0x0100;

// The graphics BIOS is in ROM at F990h. MS-DOS does not point the vectors
// A0h-AFh at it; the ROM's table does: a count at 0000h, then from 0004h one
// 4-byte entry per call (vector number, 0, offset).
constexpr std::uint16_t lioRom = 0xF990;

static inline bool lioTableFound() {
    std::uint16_t count = peek<std::uint16_t>(lioRom, 0);
    return count >= 8 && count <= 32 && peek<std::uint8_t>(lioRom, 4) == 0xA0;
}

// Points the vectors A0h-AFh at the ROM, as its table says.
static inline void takeLio() {
    std::uint16_t count = peek<std::uint16_t>(lioRom, 0);
    for (std::uint16_t i = 0; i < count; ++i) {
        std::uint16_t entry = static_cast<std::uint16_t>(4 + i * 4);
        std::uint8_t vector = peek<std::uint8_t>(lioRom, entry);
        if (vector < 0xA0 || vector > 0xAF) continue;
        std::uint16_t offset = peek<std::uint16_t>(lioRom, static_cast<std::uint16_t>(entry + 2));
        setVector(vector, static_cast<std::uint32_t>(lioRom) << 16 | offset);
    }
}

// Calls graphics BIOS INT Number with these parameter bytes.
template <std::uint8_t Number>
static void lio(std::initializer_list<std::uint8_t> parameters) {
    std::uint16_t at = lioParameters;
    for (std::uint8_t b : parameters) lioArea[at++] = b;
    std::uint16_t segment = static_cast<std::uint16_t>(ourSegment() + offsetOf(lioArea) / 16);
    std::uint16_t bx = lioParameters;
    asm volatile("pushal\n\tpushw %%ds\n\tpushw %%es\n\tmovw %%ax, %%ds\n\tint %2\n\tpopw %%es\n\tpopw %%ds\n\tpopal"
                 :
                 : "a"(segment), "b"(bx), "i"(Number)
                 : "memory", "cc");
}

// --- Loading a program ---------------------------------------------------------------

// The parameter block of INT 21h AX=4B00h (load and execute).
struct ExecBlock {
    std::uint16_t environment;
    std::uint16_t tailOffset, tailSegment;
    std::uint16_t fcb1Offset, fcb1Segment;
    std::uint16_t fcb2Offset, fcb2Segment;
} __attribute__((packed));

}  // namespace nubo::dos98
