// Files on Windows: plain files of the current folder, opened with the Win32
// file calls and passed byte for byte.
#include <windows.h>

#include <cstdint>

#include "platform/platform.h"
#include "platform/win32/faults.h"

namespace nubo::platform {
namespace {

// NUBO holds at most two files at once; FileHandle is an index into this.
constexpr int mostOpenFiles = 4;
HANDLE openFiles[mostOpenFiles];

FileHandle keep(HANDLE file) {
    for (int i = 0; i < mostOpenFiles; ++i) {
        if (openFiles[i] == nullptr) {
            openFiles[i] = file;
            return i;
        }
    }
    ::CloseHandle(file);
    return -1;
}

HANDLE handleOf(FileHandle file) {
    return file >= 0 && file < mostOpenFiles && openFiles[file] != nullptr ? openFiles[file] : INVALID_HANDLE_VALUE;
}

// A plain file on a disk that may be written: not a folder, not read-only.
bool isWritablePlainFile(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION info;
    if (::GetFileType(file) != FILE_TYPE_DISK || !::GetFileInformationByHandle(file, &info)) return false;
    return (info.dwFileAttributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) == 0;
}

// Reads or writes count bytes. A short part ends it: the end of the file, or
// a short write, which the core calls a full disk.
template <typename Buffer, typename Call>
TransferResult transfer(Call call, FileHandle file, Buffer* at, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
        DWORD n = 0;
        if (!call(handleOf(file), at + done, static_cast<DWORD>(count - done), &n, nullptr)) return {done, lastFault()};
        if (n == 0) break;
        done += n;
    }
    return {done, Fault::none};
}

}  // namespace

OpenResult openForReading(const char* name) {
    HANDLE file = ::CreateFileA(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {-1, lastFault()};
    if (::GetFileType(file) != FILE_TYPE_DISK) {
        ::CloseHandle(file);
        return {-1, Fault::accessDenied};
    }
    FileHandle kept = keep(file);
    if (kept < 0) return {-1, Fault::tooManyOpenFiles};
    return {kept, Fault::none};
}

Fault createEmpty(const char* name) {
    HANDLE file = ::CreateFileA(name, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return lastFault();
    ::CloseHandle(file);
    return Fault::none;
}

OpenResult openForWriting(const char* name) {
    // Others may read it meanwhile (a command of a "-S" line may look at it),
    // but not write it: a second run in this folder meets a sharing violation
    // and leaves this run's lines alone. It is truncated only at the first write.
    HANDLE file =
        ::CreateFileA(name, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {-1, lastFault()};
    // The read-only attribute wins even where the open itself was let through.
    if (!isWritablePlainFile(file)) {
        ::CloseHandle(file);
        return {-1, Fault::accessDenied};
    }
    FileHandle kept = keep(file);
    if (kept < 0) return {-1, Fault::tooManyOpenFiles};
    return {kept, Fault::none};
}

std::uint32_t fileLength(FileHandle file) {
    LARGE_INTEGER size;
    if (!::GetFileSizeEx(handleOf(file), &size) || size.QuadPart < 0) return 0;
    return size.QuadPart > 0xFFFFFFFF ? 0xFFFFFFFFu : static_cast<std::uint32_t>(size.QuadPart);
}

TransferResult readFile(FileHandle file, std::uint8_t* into, std::size_t count) {
    return transfer(::ReadFile, file, into, count);
}

TransferResult writeFile(FileHandle file, const std::uint8_t* from, std::size_t count) {
    return transfer(::WriteFile, file, from, count);
}

Fault truncateFile(FileHandle file) {
    if (!::SetEndOfFile(handleOf(file))) return lastFault();
    return Fault::none;
}

Fault closeFile(FileHandle file) {
    HANDLE handle = handleOf(file);
    if (handle == INVALID_HANDLE_VALUE) return Fault::none;
    openFiles[file] = nullptr;
    if (!::CloseHandle(handle)) return lastFault();
    return Fault::none;
}

}  // namespace nubo::platform
