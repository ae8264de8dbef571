// The user's language on Windows: the display language of the user's
// interface, as Windows' own programs choose theirs.
#include <windows.h>

#include "check/platform/text.h"

namespace nubo::check {

bool userReadsJapanese() { return PRIMARYLANGID(::GetUserDefaultUILanguage()) == LANG_JAPANESE; }

}  // namespace nubo::check
