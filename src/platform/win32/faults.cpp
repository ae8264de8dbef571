/*
 * Sorts Win32 error codes into the smaller set of Fault kinds, which runErrorForFault then turns
 * into numbered run errors: ERROR_SHARING_VIOLATION becomes Fault::sharingViolation and is
 * reported as error 70.
 */
#include "platform/win32/faults.h"

namespace nubo::platform {
namespace {

// Not in every SDK's headers.
constexpr DWORD diskQuotaExceeded = 1295;

}  // namespace

// Meant for use after a failed call only: no code gives Fault::none, and even ERROR_SUCCESS falls
// to the default.
Fault faultForError(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND: return Fault::notFound;
        case ERROR_ACCESS_DENIED:
        case ERROR_INVALID_NAME:
        case ERROR_DIRECTORY:
        // CREATE_NEW in createEmpty fails with this when the name is already taken.
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
        case ERROR_CANT_ACCESS_FILE:
        case ERROR_INVALID_ACCESS: return Fault::accessDenied;
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_USER_MAPPED_FILE: return Fault::sharingViolation;
        case ERROR_WRITE_PROTECT: return Fault::writeProtected;
        case ERROR_TOO_MANY_OPEN_FILES: return Fault::tooManyOpenFiles;
        // The step decides the later number: 61 for a write or close, 67 otherwise.
        case ERROR_HANDLE_DISK_FULL:
        case ERROR_DISK_FULL:
        case diskQuotaExceeded: return Fault::diskFull;
        case ERROR_NOT_READY:
        case ERROR_NO_MEDIA_IN_DRIVE: return Fault::notReady;
        case ERROR_BAD_UNIT:
        case ERROR_DEV_NOT_EXIST: return Fault::unknownUnit;
        case ERROR_NOT_DOS_DISK:
        case ERROR_WRONG_DISK:
        case ERROR_UNRECOGNIZED_MEDIA: return Fault::unknownMedia;
        case ERROR_WRITE_FAULT: return Fault::writeFault;
        case ERROR_SEM_TIMEOUT: return Fault::noResponse;
        case ERROR_OUT_OF_PAPER: return Fault::outOfPaper;
        case ERROR_CRC:
        case ERROR_SEEK:
        case ERROR_SECTOR_NOT_FOUND:
        case ERROR_READ_FAULT:
        case ERROR_GEN_FAILURE:
        case ERROR_IO_DEVICE: return Fault::deviceError;
        // An unlisted code still ends the run as error 75, like notFound and accessDenied.
        default: return Fault::otherFailure;
    }
}

}  // namespace nubo::platform
