// The system's error codes in NUBO's fault kinds (Windows).
#pragma once

#include <windows.h>

#include "platform/platform.h"

namespace nubo::platform {

// What a failing file call's error code stands for; one table for every file step.
Fault faultForError(DWORD error);

// The fault of the last failing call.
inline Fault lastFault() { return faultForError(::GetLastError()); }

}  // namespace nubo::platform
