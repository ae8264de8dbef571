// The GRPH key on POSIX systems. GRPH's place on today's keyboards is Alt.
#pragma once

#include <optional>

namespace nubo::platform::keys {

// GRPH counts as held while NUBO_GRPH=1 is set, or while an Alt key is held
// and the system lets NUBO see it.
bool grphHeld();

// Whether an Alt key is held on one of the keyboard devices in this folder
// (/dev/input); nothing when no keyboard there can be read.
std::optional<bool> altOnKeyboards(const char* folder);

// Whether Alt is held, by the shift state of the virtual console open as fd;
// nothing when fd is no virtual console.
std::optional<bool> altOnVirtualConsole(int fd);

}  // namespace nubo::platform::keys
