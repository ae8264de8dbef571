// Bad input never crashes nubocheck: any bytes as the data file, through lint,
// show, the year view (text and HTML) and edit's conversion; and the line-by-line account of show always agrees
// with the run through nubo's core. libFuzzer's entry point; fuzz_driver.cpp
// feeds it seeded random inputs where libFuzzer is not at hand.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "check/commands/lint.h"
#include "check/commands/show.h"
#include "check/model/editable_text.h"
#include "check/model/recording_platform.h"
#include "check/model/section_walk.h"
#include "check/model/year_view.h"

namespace {

void require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "nubocheck fuzz: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace nubo::check;
    std::string bytes(reinterpret_cast<const char*>(data), size);
    unsigned choice = size > 0 ? data[0] : 0;

    for (const Finding& f : lint(bytes)) {
        require(f.line >= 1 && f.column >= 1, "a finding without a place");
        require(!formatFinding("F", f).empty(), "an empty finding");
    }

    ShowRequest request;
    request.data = choice % 37 == 0 ? std::nullopt : std::optional<std::string>(bytes);
    int month = 1 + static_cast<int>(choice % 12);
    request.date = Date{2024 + static_cast<int>(choice % 5), month, 1 + static_cast<int>((size * 7) % 28)};
    request.grph = choice % 11 == 0;
    request.commandTail = choice % 3 == 0 ? "-E\r" : choice % 3 == 1 ? "-@\r" : "\r";
    Preview p = preview(request);
    require(!showText(p, "F", choice % 2 == 0).empty() && !showJson(p, "F").empty(), "no output");
    require(p.outcome.exitCode == 0, "nubo would not exit with 0");
    if (p.file) {
        require(p.choice.start == lookUp(p.file->buffer(), todayFor(request.date), request.grph),
                "the keys tried disagree with the core's lookup");
        const std::vector<KeyTry>& tried = p.choice.tried;
        bool winner = !tried.empty() && tried.back().found != 0;
        require(winner ? tried.back().found + 2 + static_cast<std::int32_t>(tried.back().key.size()) == p.choice.start
                       : p.choice.start == 0,
                "the keys shown as tried disagree with the core's lookup");
        if (p.choice.start != 0) require(p.accountAgrees, "the line-by-line account disagrees with the run");
        if (p.choice.start == 0) require(p.end == RunEnd::noSection, "no key, but the run did not say so");
    }
    // What edit shows comes back byte for byte; the end mark is added only where there was none.
    Conversion text = editableText(bytes);
    if (!text.refused()) {
        Conversion back = dataBytes(text.bytes);
        require(!back.refused(), "edit's own text is refused on the way back");
        bool marked = bytes.starts_with("\x1a\r\n") || bytes == "\x1a" ||
                      bytes.find("\r\n\x1a\r\n") != std::string::npos || bytes.ends_with("\r\n\x1a");
        std::string expected =
            marked || bytes.empty() ? bytes : bytes + (bytes.ends_with("\r\n") ? "\x1a" : "\r\n\x1a");
        require(back.bytes == expected, "edit's text does not convert back byte for byte");
    }
    if (choice % 16 == 5) require(!yearView(bytes, 2024 + static_cast<int>(choice % 4), false).empty(), "no year");
    if (choice % 16 == 6)
        require(yearHtml(bytes, 2024 + static_cast<int>(choice % 4), "F").find("</html>") != std::string::npos,
                "no HTML year");
    return 0;
}
