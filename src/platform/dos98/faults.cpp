// Disk faults come back from our INT 24h handler (start.S) as failed
// calls, never as the system's abort/retry question; here they and the
// handle calls' error codes become fault kinds, in one table each.
#include "platform/dos98/faults.h"

#include "platform/dos98/real_mode.h"

namespace nubo::platform {

using namespace dos98;

void forgetCriticalError() { dos98CriticalSeen = 0; }

bool criticalErrorSeen() { return dos98CriticalSeen != 0; }

// In the order of the run-time error table: sharing first, then the
// critical-error code.
Fault criticalErrorFault() {
    std::uint16_t extended = dos98CriticalExtended;
    if (extended == 0x20 || extended == 0x21) return Fault::sharingViolation;
    std::uint8_t code = static_cast<std::uint8_t>(dos98CriticalCode);
    bool notDiskData = (dos98CriticalAx & 0x8000) != 0;
    switch (code) {
        case 0x00:
            dos(0x0D00);  // disks reset after write protection
            return Fault::writeProtected;
        case 0x01: return Fault::unknownUnit;
        case 0x09: return Fault::outOfPaper;
        case 0x0A: return Fault::writeFault;
        default: break;
    }
    if (notDiskData && (dos98CriticalAttribute & 0x0080) == 0)
        return code == 0x02 ? Fault::noResponse : Fault::deviceError;
    if (code == 0x02) return Fault::notReady;
    if (code == 0x07) return Fault::unknownMedia;
    return Fault::deviceError;
}

Fault faultForError(std::uint16_t error) {
    if (criticalErrorSeen()) return criticalErrorFault();
    switch (error) {
        case 0x02:
        case 0x03: return Fault::notFound;
        case 0x04: return Fault::tooManyOpenFiles;
        case 0x05: return Fault::accessDenied;
        case 0x13: return Fault::writeProtected;
        case 0x15: return Fault::notReady;
        case 0x20:
        case 0x21: return Fault::sharingViolation;
        case 0x27: return Fault::diskFull;
        default: return Fault::otherFailure;
    }
}

}  // namespace nubo::platform
