#include "platform/posix/locale.h"

#include <langinfo.h>
#include <locale.h>
#include <stdlib.h>
#include <string.h>

namespace nubo::platform {

bool localeIsUtf8() {
    if (::setlocale(LC_CTYPE, "") != nullptr) return ::strcmp(::nl_langinfo(CODESET), "UTF-8") == 0;
    constexpr const char* variables[] = {"LC_ALL", "LC_CTYPE", "LANG"};
    for (const char* variable : variables) {
        const char* name = ::getenv(variable);
        if (name == nullptr || *name == 0) continue;
        return ::strcasestr(name, ".utf-8") != nullptr || ::strcasestr(name, ".utf8") != nullptr;
    }
    return false;
}

}  // namespace nubo::platform
