// The console side of the Windows system layer: the gathered output and the
// standard handles.
#pragma once

#include <windows.h>

namespace nubo::platform::console {

// Writes what is gathered; called before anything else can write to the
// console (a command, the key wait, the exit).
void flush();
// Whether the handle is a console (not a file, pipe or no handle at all).
bool isConsoleHandle(HANDLE handle);

}  // namespace nubo::platform::console
