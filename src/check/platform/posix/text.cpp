// The text of nubocheck on POSIX systems: glibc's iconv for CP932, isatty,
// and the locale decision that nubo's terminal makes too.
#include <iconv.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "check/platform/text.h"
#include "platform/posix/locale.h"

namespace nubo::check {

Recoded recode(std::string_view bytes, Charset from) {
    static iconv_t toUtf8 = iconv_open("UTF-8", "CP932");
    static iconv_t toCp932 = iconv_open("CP932", "UTF-8");
    iconv_t converter = from == Charset::cp932 ? toUtf8 : toCp932;
    Recoded out;
    // Not a fault of the text: no memory left, or no CP932 module in the C library.
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        std::fprintf(stderr, "nubocheck: cannot convert between Shift-JIS and UTF-8: %s\n", std::strerror(errno));
        std::exit(2);
    }
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    std::string in(bytes);
    char* inPtr = in.data();
    std::size_t inLeft = in.size();
    char chunk[256];
    while (inLeft > 0) {
        char* outPtr = chunk;
        std::size_t outLeft = sizeof chunk;
        std::size_t done = iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft);
        out.bytes.append(chunk, sizeof chunk - outLeft);
        if (done == static_cast<std::size_t>(-1) && errno != E2BIG) {
            out.failedAt = static_cast<std::size_t>(inPtr - in.data());
            return out;
        }
    }
    char* outPtr = chunk;
    std::size_t outLeft = sizeof chunk;
    iconv(converter, nullptr, nullptr, &outPtr, &outLeft);
    out.bytes.append(chunk, sizeof chunk - outLeft);
    return out;
}

bool isTerminal(int descriptor) { return ::isatty(descriptor) == 1; }

bool terminalIsUtf8() { return isTerminal(STDOUT_FILENO) && platform::localeIsUtf8(); }

bool terminalTakesColour() {
    const char* term = std::getenv("TERM");
    return isTerminal(STDOUT_FILENO) && term != nullptr && term[0] != 0 && std::strcmp(term, "dumb") != 0;
}

}  // namespace nubo::check
