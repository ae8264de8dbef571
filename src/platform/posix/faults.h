// The system's error numbers in NUBO's fault kinds (POSIX systems).
#pragma once

#include "platform/platform.h"

namespace nubo::platform {

// What a failing file call's errno stands for; one table for every file step.
Fault faultForError(int error);

}  // namespace nubo::platform
