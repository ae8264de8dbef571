/*
 * Reads the first limit bytes of a named disk file into memory and sorts failures into missing,
 * not plain or unreadable. The kind of the handle is checked before the first read, so a pipe or
 * device is turned away unread. A longer file is cut at limit without an error, while statSize
 * still holds the size the system gave after opening.
 */
#include <windows.h>

#include "check/platform/data_read.h"
#include "check/platform/win32/wide_text.h"

namespace nubo::check {

DataRead readDataFile(const std::string& name, std::size_t limit) {
    DataRead result;
    // Shared with every other program, as nubo.exe opens it.
    HANDLE file =
        ::CreateFileW(wideText(name).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        DWORD error = ::GetLastError();
        // Opening a folder this way fails with an access error, so the attributes tell it from a
        // denied file; the open's own error is saved first, as this call may overwrite it.
        DWORD attributes = ::GetFileAttributesW(wideText(name).c_str());
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            result.state = DataState::missing;
        else if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            result.state = DataState::notPlain;
        else
            result = DataRead{DataState::unreadable, {}, 0, windowsErrorText(error)};
        return result;
    }
    LARGE_INTEGER size{};
    // A device (NUL, CON, COM1) or a pipe is no data file.
    if (::GetFileType(file) != FILE_TYPE_DISK || !::GetFileSizeEx(file, &size)) {
        ::CloseHandle(file);
        result.state = DataState::notPlain;
        return result;
    }
    result.state = DataState::read;
    result.statSize = size.QuadPart > 0 ? static_cast<std::uint64_t>(size.QuadPart) : 0;
    result.bytes.resize(limit);
    std::size_t done = 0;
    while (done < limit) {
        DWORD n = 0;
        // With a limit of 100000 and a longer file, full reads ask for 65536, then 34464 bytes.
        DWORD want = static_cast<DWORD>(limit - done < 65536 ? limit - done : 65536);
        if (!::ReadFile(file, result.bytes.data() + done, want, &n, nullptr)) {
            result = DataRead{DataState::unreadable, {}, 0, windowsErrorText(::GetLastError())};
            ::CloseHandle(file);
            return result;
        }
        if (n == 0) break;
        done += n;
    }
    ::CloseHandle(file);
    result.bytes.resize(done);
    return result;
}

}  // namespace nubo::check
