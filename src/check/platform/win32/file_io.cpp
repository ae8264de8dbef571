// Whole files and their replacement on Windows: a new file beside the old one,
// then ReplaceFile, which keeps the old file's attributes and access list (or
// MoveFileEx for a file that is new).
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

#include "check/platform/file_io.h"
#include "check/platform/win32/wide_text.h"

namespace nubo::check {
namespace {

const char tooLarge[] = "it is larger than 1048576 bytes, the most that edit and convert take";

}  // namespace

// Standard input comes through C's stream, a named file through a handle; both gather chunks and
// give up once the total would pass the limit, so a partial text is never returned.
std::optional<std::string> readWholeFile(const std::string& name, std::string& error) {
    std::string bytes;
    char chunk[65536];
    if (name == "-") {
        // In text mode the C library would turn CR LF into LF and end the input at Ctrl-Z.
        _setmode(_fileno(stdin), _O_BINARY);
        for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, stdin)) > 0;) {
            if (bytes.size() + n > wholeFileLimit) {
                error = tooLarge;
                return std::nullopt;
            }
            bytes.append(chunk, n);
        }
        // fread returns 0 at the end and on an error alike; only ferror tells them apart.
        if (std::ferror(stdin) != 0) {
            error = "cannot read it";
            return std::nullopt;
        }
        return bytes;
    }
    HANDLE file =
        ::CreateFileW(wideText(name).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        DWORD code = ::GetLastError();
        DWORD attributes = ::GetFileAttributesW(wideText(name).c_str());
        if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND)
            error = "no such file";
        else if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            error = "not a plain file";
        else
            error = "cannot read it: " + windowsErrorText(code);
        return std::nullopt;
    }
    if (::GetFileType(file) != FILE_TYPE_DISK) {
        ::CloseHandle(file);
        error = "not a plain file";
        return std::nullopt;
    }
    for (;;) {
        DWORD n = 0;
        if (!::ReadFile(file, chunk, sizeof chunk, &n, nullptr)) {
            // The error text is made before CloseHandle, which may change the last error.
            error = "cannot read it: " + windowsErrorText(::GetLastError());
            ::CloseHandle(file);
            return std::nullopt;
        }
        if (n == 0) break;
        if (bytes.size() + n > wholeFileLimit) {
            error = tooLarge;
            ::CloseHandle(file);
            return std::nullopt;
        }
        bytes.append(chunk, n);
    }
    ::CloseHandle(file);
    return bytes;
}

namespace {

// A file of a new name beside target, open for writing, or INVALID_HANDLE_VALUE.
HANDLE createBeside(const std::string& target, std::string& temporary) {
    // A colon ends the folder part too: "C:notes.txt" gives "C:" and "notes.txt". The new file
    // thus lands in the target's own folder, and the final rename stays on one volume.
    std::size_t slash = target.find_last_of("/\\:");
    std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        temporary = folder + "." + base + "." + std::to_string(::GetCurrentProcessId()) + "-" +
                    std::to_string(::GetTickCount() + attempt);
        HANDLE file = ::CreateFileW(wideText(temporary).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        // Only a name already taken leads to another attempt, whose number changes the name; any
        // other failure returns at once, as a new name would not cure it.
        if (file != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_FILE_EXISTS) return file;
    }
    return INVALID_HANDLE_VALUE;
}

}  // namespace

bool mayReplace(const std::string& name, std::string& error) {
    DWORD attributes = ::GetFileAttributesW(wideText(name).c_str());
    // No attributes counts as no file yet, which may be created.
    if (attributes == INVALID_FILE_ATTRIBUTES) return true;
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) error = "not a plain file";
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) error = "it may not be written: it is read-only";
    // The answer is read off the text, so error must come in empty.
    return error.empty();
}

// The new content is written in full to a temporary file, flushed and closed, and only then takes
// the target's name; a failure before that leaves the old file untouched. Each way out after the
// temporary file is made either renames it or deletes it.
Replacement replaceFile(const std::string& name, const std::string& bytes, const std::optional<std::string>* before) {
    Replacement result;
    std::string& error = result.error;
    if (!mayReplace(name, error)) return result;
    // ReplaceFile wants full paths (Wine's fails on a relative one).
    wchar_t full[4 * MAX_PATH];
    // When the buffer is too small the call returns the size it needs, not a length, so such a
    // result, like 0, falls back to the name as given.
    DWORD length = ::GetFullPathNameW(wideText(name).c_str(), sizeof full / sizeof full[0], full, nullptr);
    std::string target = length > 0 && length < sizeof full / sizeof full[0] ? utf8Text(full, length) : name;
    DWORD attributes = ::GetFileAttributesW(wideText(target).c_str());
    bool existed = attributes != INVALID_FILE_ATTRIBUTES;
    if (existed) {
        BY_HANDLE_FILE_INFORMATION info{};
        // Access 0 asks for the file's information only, so a program that holds the file without
        // sharing it does not stop the link count.
        HANDLE old = ::CreateFileW(wideText(target).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (old != INVALID_HANDLE_VALUE && ::GetFileInformationByHandle(old, &info)) result.names = info.nNumberOfLinks;
        if (old != INVALID_HANDLE_VALUE) ::CloseHandle(old);
    }
    std::string temporary;
    HANDLE file = createBeside(target, temporary);
    if (file == INVALID_HANDLE_VALUE) {
        std::size_t slash = name.find_last_of("/\\:");
        error = "cannot create a file in " +
                (slash == std::string::npos ? std::string(".") : name.substr(0, slash + 1)) + ": " +
                windowsErrorText(::GetLastError());
        return result;
    }
    bool ok = true;
    for (std::size_t done = 0; ok && done < bytes.size();) {
        DWORD n = 0;
        DWORD want = static_cast<DWORD>(bytes.size() - done < 65536 ? bytes.size() - done : 65536);
        // A write that succeeds with 0 bytes counts as a failure, or the loop would never end.
        // 150000 bytes go out as 65536, 65536 and 18928; empty content skips the loop.
        ok = ::WriteFile(file, bytes.data() + done, want, &n, nullptr) && n > 0;
        done += n;
    }
    // Flushed before the rename, so that the name does not come to stand for content not yet on
    // the disk.
    ok = ok && ::FlushFileBuffers(file);
    DWORD code = ok ? 0 : ::GetLastError();
    if (!::CloseHandle(file) && ok) {
        code = ::GetLastError();
        ok = false;
    }
    // Compared only now, after the slow writing, to keep the time short in which another program's
    // change could slip in. A *before of nullopt expects no file, for which readWholeFile gives
    // nullopt as well.
    if (ok && before != nullptr) {
        std::string ignored;
        if (readWholeFile(target, ignored) != *before) {
            ::DeleteFileW(wideText(temporary).c_str());
            result.outcome = Replaced::changed;
            return result;
        }
    }
    // ReplaceFile fails when there is no file to replace, hence the other call for a new name.
    if (ok && existed)
        ok = ::ReplaceFileW(wideText(target).c_str(), wideText(temporary).c_str(), nullptr,
                            REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr);
    else if (ok)
        ok = ::MoveFileExW(wideText(temporary).c_str(), wideText(target).c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!ok) {
        // A code still 0 means that writing and closing went well and the rename failed, so its
        // error is fetched here, before DeleteFileW can change it.
        if (code == 0) code = ::GetLastError();
        error = "cannot write it: " + windowsErrorText(code);
        ::DeleteFileW(wideText(temporary).c_str());
    }
    if (ok) result.outcome = Replaced::written;
    return result;
}

}  // namespace nubo::check
