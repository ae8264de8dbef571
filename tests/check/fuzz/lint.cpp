// Any bytes through lint, as text and as JSON: every finding has a place and
// words, whatever the file holds.
#include <cstdint>
#include <string>

#include "check/commands/lint.h"
#include "fuzz/require.h"

using nubo::check::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace nubo::check;
    std::string bytes(reinterpret_cast<const char*>(data), size);
    LintOptions options;
    options.utf8 = size > 0 && data[0] % 2 == 0;
    if (size > 1 && data[1] % 5 == 0) options.fileSize = size / 2;  // the system says less than was read
    std::vector<Finding> found = lint(bytes, options);
    for (const Finding& f : found) {
        require(f.line >= 1 && f.column >= 1, "a finding without a place");
        require(!f.text.empty() && !f.code.empty(), "a finding without words");
        require(!formatFinding("F", f).empty(), "an empty finding");
    }
    if (size > 0 && data[0] % 4 == 0) require(findingsJson("F", found).starts_with("["), "no JSON array");
    return 0;
}
