#include "platform/posix/faults.h"

#include <errno.h>

namespace nubo::platform {
namespace {

struct ErrorFault {
    int error;
    Fault fault;
};

// Read with the run-time error table beside it: the fault kind decides the
// number, together with the file and the step (no space left is 61 when data
// is written but 67 when a file is created; no file handle left is 67 for the
// batch file but 75 for the data file). Anything not listed is 75.
constexpr ErrorFault errorFaults[] = {
    {ENOENT, Fault::notFound},  // 75: the name leads nowhere

    // 75: the file may not be used as asked.
    {EACCES, Fault::accessDenied},
    {EPERM, Fault::accessDenied},
    {EISDIR, Fault::accessDenied},  // a folder of that name
    {ENOTDIR, Fault::accessDenied},
    {ELOOP, Fault::accessDenied},
    {ENAMETOOLONG, Fault::accessDenied},
    {EEXIST, Fault::accessDenied},  // a dangling link where a new file should go
    {ENXIO, Fault::accessDenied},   // a FIFO without a reader, a device node without its device
    {EINVAL, Fault::accessDenied},
    {EOPNOTSUPP, Fault::accessDenied},

    // 70: held by another program.
    {ETXTBSY, Fault::sharingViolation},  // a program that is running
    {EBUSY, Fault::sharingViolation},
    {EAGAIN, Fault::sharingViolation},  // a mandatory lock
    {EDEADLK, Fault::sharingViolation},
    {ENOLCK, Fault::sharingViolation},
    // 70: write protection.
    {EROFS, Fault::writeProtected},

    // 67 for the batch file, 75 for the data file.
    {EMFILE, Fault::tooManyOpenFiles},
    {ENFILE, Fault::tooManyOpenFiles},
    // 67: no room for another directory entry.
    {EMLINK, Fault::directoryFull},
    // 61 when data is written (a short write too), 67 when a file is created.
    {ENOSPC, Fault::diskFull},
    {EDQUOT, Fault::diskFull},
    {EFBIG, Fault::diskFull},  // the file size limit

    {ESTALE, Fault::notReady},       // 71: a network file system's file gone away
    {ENODEV, Fault::unknownUnit},    // 68: no such device
    {ETIMEDOUT, Fault::noResponse},  // 24: a device (or server) that does not answer
    {EHOSTDOWN, Fault::noResponse},
    {ENOLINK, Fault::noResponse},
    {EIO, Fault::deviceError},  // 57: an I/O error
    {EBADMSG, Fault::deviceError},
#ifdef __linux__
    {ENOMEDIUM, Fault::notReady},        // 71: no medium in the drive
    {EMEDIUMTYPE, Fault::unknownMedia},  // 72: a medium of the wrong kind
    {EUCLEAN, Fault::deviceError},       // 57: a damaged file system
    {EREMOTEIO, Fault::deviceError},
#endif
};

}  // namespace

Fault faultForError(int error) {
    for (const ErrorFault& row : errorFaults)
        if (row.error == error) return row.fault;
    return Fault::otherFailure;
}

}  // namespace nubo::platform
