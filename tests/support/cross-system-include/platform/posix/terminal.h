// A POSIX header that borrows from the Windows system, a folder of the same
// rank: the layer check must refuse it.
#pragma once

#include "platform/win32/console.h"
