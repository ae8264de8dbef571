// The few library functions that g++ may call in a program without a
// runtime library (struct copies, std::string_view::find).
#include <stddef.h>

extern "C" {

// Memory and string routines that work byte by byte, the copy and the fill through string
// instructions. These count upwards, so they need the direction flag clear and ES equal to DS.
void* memcpy(void* to, const void* from, size_t count) {
    void* result = to;
    asm volatile("rep movsb" : "+D"(to), "+S"(from), "+c"(count) : : "memory");
    return result;
}

void* memmove(void* to, const void* from, size_t count) {
    unsigned char* t = static_cast<unsigned char*>(to);
    const unsigned char* f = static_cast<const unsigned char*>(from);
    // Copying upwards is right unless the target starts inside the source: with t = f + 1 it would
    // overwrite bytes not yet read, so the loop below starts at the last byte.
    if (t <= f || t >= f + count) return memcpy(to, from, count);
    while (count-- > 0) t[count] = f[count];
    return to;
}

void* memset(void* to, int value, size_t count) {
    // The instruction advances DI, so the start is kept for the return.
    void* result = to;
    asm volatile("rep stosb" : "+D"(to), "+c"(count) : "a"(value) : "memory");
    return result;
}

int memcmp(const void* a, const void* b, size_t count) {
    const unsigned char* p = static_cast<const unsigned char*>(a);
    const unsigned char* q = static_cast<const unsigned char*>(b);
    // Bytes compare unsigned, 80h above 7Fh; a count of 0 gives equal.
    for (; count > 0; --count, ++p, ++q)
        if (*p != *q) return *p - *q;
    return 0;
}

void* memchr(const void* where, int value, size_t count) {
    const unsigned char* p = static_cast<const unsigned char*>(where);
    for (; count > 0; --count, ++p)
        if (*p == static_cast<unsigned char>(value)) return const_cast<unsigned char*>(p);
    return nullptr;
}

size_t strlen(const char* text) {
    size_t n = 0;
    while (text[n] != 0) ++n;
    return n;
}

}  // extern "C"
