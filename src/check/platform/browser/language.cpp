// The user's language in the browser: the page's, which it puts into LANG in
// the runtime's environment (ENV); read at every call, since the runtime and
// its C environment stay from one call to the next.
#include <emscripten.h>

#include "check/platform/text.h"

namespace {

// clang-format off
EM_JS(int, environmentAsksForJapanese, (), {
    for (const name of ["LC_ALL", "LC_MESSAGES", "LANG"]) {
        const value = ENV[name];
        if (value) return value.startsWith("ja") && (value.length == 2 || "_.@".includes(value[2])) ? 1 : 0;
    }
    return 0;
});
// clang-format on

}  // namespace

namespace nubo::check {

bool userReadsJapanese() { return environmentAsksForJapanese() != 0; }

}  // namespace nubo::check
