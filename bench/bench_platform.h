// The do-nothing system of the micro-benchmarks.
#pragma once

#include <csetjmp>
#include <cstddef>
#include <cstdint>

#include "platform/platform.h"

namespace nubo::bench {

// Where exitProcess jumps to: set it with setjmp before a call that ends
// the run (copySection). The core holds nothing that needs unwinding.
extern std::jmp_buf exitPoint;
// Every byte handed to writeFile.
extern std::size_t bytesWritten;
// The state of key group 0Eh that senseKeyGroup reports (08h: GRPH held).
extern std::uint8_t heldKeys;

}  // namespace nubo::bench
