// The user's language on POSIX systems and in the browser: the locale of
// messages, as the environment names it.
#include <cstdlib>
#include <string_view>

#include "check/platform/text.h"

namespace nubo::check {

bool userReadsJapanese() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* name = std::getenv(variable);
        if (name == nullptr || name[0] == 0) continue;
        std::string_view locale(name);
        // "ja", "ja_JP.UTF-8", "ja.SJIS", "ja@..."; not "jam".
        return locale.starts_with("ja") &&
               (locale.size() == 2 || std::string_view("_.@").find(locale[2]) != std::string_view::npos);
    }
    return false;
}

}  // namespace nubo::check
