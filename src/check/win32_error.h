// The system's text for a Windows error code, in UTF-8 as nubocheck writes its texts.
#pragma once

#include <windows.h>

#include <string>

namespace nubo::check {

std::string windowsErrorText(DWORD code);

}  // namespace nubo::check
