// MS-DOS's error codes, and the critical errors that our INT 24h handler
// records, in NUBO's fault kinds (DOS/PC-98).
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace nubo::platform {

// Forgets the critical error of an earlier call: each file call starts so.
void forgetCriticalError();
// Whether our INT 24h handler recorded a critical error since then.
bool criticalErrorSeen();
// The fault of that critical error.
Fault criticalErrorFault();
// The fault of a failed handle call with this MS-DOS error code; a critical
// error seen meanwhile comes first.
Fault faultForError(std::uint16_t error);

}  // namespace nubo::platform
