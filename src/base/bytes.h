// Byte strings of the core: every text is bytes (ASCII and Shift-JIS), and
// every comparison is an exact byte comparison.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace nubo {

using Bytes = std::span<const std::uint8_t>;

// The bytes of a string literal, without its terminating zero.
template <std::size_t N>
inline Bytes bytesOf(const char (&text)[N]) {
    return Bytes(reinterpret_cast<const std::uint8_t*>(text), N - 1);
}

constexpr bool sameBytes(Bytes a, Bytes b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}

constexpr bool startsWith(Bytes text, Bytes head) {
    return text.size() >= head.size() && sameBytes(text.first(head.size()), head);
}

// A Shift-JIS lead byte opens a double-byte character.
constexpr bool isLeadByte(std::uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
// A byte that may follow a lead byte as the second of a Shift-JIS character.
constexpr bool isTrailByte(std::uint8_t b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

}  // namespace nubo
