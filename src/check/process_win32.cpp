// nubocheck's process on Windows: its standard handles and the local clock.
#include <windows.h>

#include "check/check_system.h"

namespace nubo::check {

// A handle the parent left out is no descriptor a file could take: the C
// runtime's stream of it just fails to write, as on POSIX.
void holdStandardHandles() {}

Date localToday() {
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    return Date{now.wYear, now.wMonth, now.wDay};
}

}  // namespace nubo::check
