// Copying the chosen section into the batch file, running its "-S" lines.
#pragma once

#include <cstdint>

#include "app/bytes.h"
#include "selection/batch_file.h"
#include "selection/selection_buffer.h"

namespace nubo {

// The longest command text a "-S" line may carry: the interpreter's command
// tail holds at most 127 bytes, "/C " included.
constexpr std::size_t commandTextLimit = 124;

// The text without its leading TABs, spaces and full-width spaces (81h 40h).
Bytes stripLeadingBlanks(Bytes text);

// Copies the section whose first line starts at scanPosition (the bytes
// behind its key), then ends the run. Never returns.
[[noreturn]] void copySection(const SelectionBuffer& buffer, std::int32_t scanPosition, BatchFile& batch);

}  // namespace nubo
