// Text between nubocheck, which holds names and messages in UTF-8 as on POSIX,
// and the wide-character calls of Windows.
#pragma once

#include <windows.h>

#include <string>

namespace nubo::check {

std::wstring wideText(const std::string& utf8);
std::string utf8Text(const wchar_t* wide, std::size_t length);
std::string utf8Text(const std::wstring& wide);

// The system's text for a Windows error code.
std::string windowsErrorText(DWORD code);

}  // namespace nubo::check
