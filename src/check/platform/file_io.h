// Reading a file whole, and replacing one the way crontab -e does: a new file
// beside it, then a rename, so that a reader sees the old file or the new one.
// One source per system defines it (posix/file_io.cpp, win32/file_io.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace nubo::check {

// The largest file edit and convert take: a hundred times nubo's 10240 bytes,
// so that any text kept behind the end mark fits, and small enough that the
// few copies they hold of it stay a few megabytes.
constexpr std::size_t wholeFileLimit = 1024 * 1024;

// The bytes of a plain file (or of standard input for "-"), at most
// wholeFileLimit of them, or nullopt with the reason in error ("no such file"
// when there is none).
std::optional<std::string> readWholeFile(const std::string& name, std::string& error);

enum class Replaced : std::uint8_t {
    written,
    refused,  // nothing written; error says why
    changed,  // nothing written: the file is no longer what the caller read
};

struct Replacement {
    Replaced outcome = Replaced::refused;
    std::string error;
    // The names the old file had: a rename gives the new text to this one alone.
    std::uint64_t names = 1;
};

// Writes bytes to name through a temporary file in the same folder and a
// rename; an existing file keeps its permissions (and owner, where allowed;
// on Windows its attributes and access list), a new one gets 0666 less the
// umask. A symbolic link is followed as nubo follows one: not to nothing, and
// in a folder that anyone may write to and only owners delete from (/tmp)
// only when it is the user's or the folder owner's, also at the moment of the
// rename. A file without any write permission bit is read-only, also for
// root. With before (what the caller read of name; nullopt: no file), a file
// that holds anything else just before the rename is left alone and the
// outcome is changed. Signals that would end the process wait until the
// temporary file is renamed or removed.
Replacement replaceFile(const std::string& name, const std::string& bytes,
                        const std::optional<std::string>* before = nullptr);

// Whether replaceFile would refuse name (error says why) whatever is written.
bool mayReplace(const std::string& name, std::string& error);

}  // namespace nubo::check
