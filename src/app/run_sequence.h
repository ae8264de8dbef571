// The run from start to exit: the one flow that calls every other step.
#pragma once

#include "platform/run_end.h"

namespace nubo {

// The whole run. Never returns: every path ends through endRun.
[[noreturn]] void run();

}  // namespace nubo
