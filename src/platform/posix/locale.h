// Whether the environment's locale shows text in UTF-8: one answer for nubo's
// terminal and for nubocheck.
#pragma once

namespace nubo::platform {

// The character set of the locale that the environment names. A locale that
// is named but not installed still tells its character set by its name.
bool localeIsUtf8();

}  // namespace nubo::platform
