// The command line and the header line it asks for.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "base/bytes.h"

namespace nubo {

constexpr std::size_t commandTailLimit = 127;

// The command-line text: the command tail without its leading blanks, up to
// its CR or NUL, small letters made capitals (double-byte characters kept).
struct CommandLineText {
    std::array<std::uint8_t, commandTailLimit> bytes;
    std::size_t size;
    Bytes view() const { return Bytes(bytes.data(), size); }
};

CommandLineText commandLineText(Bytes tail);
CommandLineText commandLineText();

// The header line a command-line text asks for: "-E" a first line
// "ECHO OFF", "-@" one "@ECHO OFF"; anything else none (empty).
Bytes headerLineFor(Bytes commandLine);

}  // namespace nubo
