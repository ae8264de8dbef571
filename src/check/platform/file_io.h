// Reading a file whole, and replacing one the way crontab -e does: a new file
// beside it, then a rename, so that a reader sees the old file or the new one.
// One source per system defines it (posix/file_io.cpp, win32/file_io.cpp).
#pragma once

#include <optional>
#include <string>

namespace nubo::check {

// The bytes of a plain file, or nullopt with the reason in error ("no such
// file" when there is none).
std::optional<std::string> readWholeFile(const std::string& name, std::string& error);

// Writes bytes to name through a temporary file in the same folder and a
// rename; an existing file keeps its permissions (and owner, where allowed;
// on Windows its attributes and access list), a new one gets 0666 less the
// umask. A symbolic link is followed. On failure name is left as it was and
// error says why.
bool replaceFile(const std::string& name, const std::string& bytes, std::string& error);

}  // namespace nubo::check
