#include "platform/posix/locale.h"

#include <langinfo.h>
#include <locale.h>
#include <stdlib.h>

namespace nubo::platform {
namespace {

// Compared here, in ASCII: strcmp and strcasestr would cost their bindings at
// every start of NUBO.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameText(const char* a, const char* b) {
    while (*a != 0 && *a == *b) ++a, ++b;
    return *a == *b;
}

// Whether text holds part (lower case), in any case.
bool holdsCaseless(const char* text, const char* part) {
    for (; *text != 0; ++text) {
        std::size_t i = 0;
        while (part[i] != 0 && lower(text[i]) == part[i]) ++i;
        if (part[i] == 0) return true;
    }
    return false;
}

}  // namespace

bool localeIsUtf8() {
    if (::setlocale(LC_CTYPE, "") != nullptr) return sameText(::nl_langinfo(CODESET), "UTF-8");
    constexpr const char* variables[] = {"LC_ALL", "LC_CTYPE", "LANG"};
    for (const char* variable : variables) {
        const char* name = ::getenv(variable);
        if (name == nullptr || *name == 0) continue;
        return holdsCaseless(name, ".utf-8") || holdsCaseless(name, ".utf8");
    }
    return false;
}

}  // namespace nubo::platform
