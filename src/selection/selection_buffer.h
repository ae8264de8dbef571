// The selection data file "NUBO.DAT" and its in-memory copy.
#pragma once

#include <array>
#include <cstdint>

#include "base/bytes.h"

namespace nubo {

constexpr std::int32_t selectionSize = 10240;

// The first bytes of the data file, zero bytes after them. Positions are
// 1-based, as the file's users count them: position p is bytes[p - 1].
struct SelectionBuffer {
    std::array<std::uint8_t, selectionSize> bytes;
    // Every byte from here on is zero (a value-initialised buffer is all
    // zero), so a load clears only what an earlier load left behind.
    std::size_t zeroFrom;
};

// Every line of the data file ends with CR LF; a key counts only after one.
constexpr std::uint8_t carriageReturn = 0x0D;
constexpr std::uint8_t lineFeed = 0x0A;
inline constexpr std::uint8_t lineEnd[2] = {carriageReturn, lineFeed};

constexpr char dataFileName[] = "NUBO.DAT";

// Fills the buffer from "NUBO.DAT" in the current directory, creating the
// file empty when it is missing. Returns false when the file holds fewer
// than 3 bytes; the buffer is then left as it was.
bool loadSelectionBuffer(SelectionBuffer& buffer);

}  // namespace nubo
