// Any bytes as the data file, on a day the input's first byte picks: show's
// preview runs nubo's core (the lookup and the copy), its account agrees
// with the run line by line, and the keys it shows as tried agree with the
// core's lookup.
#include <cstdint>
#include <string>

#include "check/commands/show.h"
#include "check/model/recording_platform.h"
#include "check/model/section_walk.h"
#include "fuzz/require.h"

using nubo::check::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace nubo::check;
    std::string bytes(reinterpret_cast<const char*>(data), size);
    unsigned choice = size > 0 ? data[0] : 0;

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
    return 0;
}
