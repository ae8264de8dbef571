// nubocheck's process on Windows: its standard handles and the local clock.
#include <windows.h>
// (needs windows.h first)
#include <shellapi.h>

#include <cwchar>

#include "check/platform/process.h"
#include "check/platform/win32/wide_text.h"

namespace nubo::check {

// A handle the parent left out is no descriptor a file could take: the C
// runtime's stream of it just fails to write, as on POSIX.
void holdStandardHandles() {}

// The C runtime's argv is in the ANSI code page, which cannot hold every name.
std::vector<std::string> commandArguments(int argc, char** argv) {
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (wide == nullptr) return {argv, argv + argc};
    std::vector<std::string> arguments;
    for (int i = 0; i < count; ++i) arguments.push_back(utf8Text(wide[i], std::wcslen(wide[i])));
    ::LocalFree(wide);
    return arguments;
}

platform::Today systemToday() {
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    return platform::Today{now.wYear, static_cast<std::uint8_t>(now.wMonth), static_cast<std::uint8_t>(now.wDay),
                           static_cast<std::uint8_t>(now.wDayOfWeek)};
}

}  // namespace nubo::check
