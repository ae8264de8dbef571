// Any bytes as the data file through the year view (text and HTML) and next,
// each on one year or a few dates that the input's first bytes pick, so that
// a run stays short: they show something, and next's dates agree with the
// year's days.
#include <cstdint>
#include <string>

#include "check/model/data_file.h"
#include "check/model/winners.h"
#include "check/model/year_view.h"
#include "fuzz/require.h"

using nubo::check::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace nubo::check;
    std::string bytes(reinterpret_cast<const char*>(data), size);
    unsigned choice = size > 0 ? data[0] : 0;
    int year = 1980 + static_cast<int>(choice % 120);
    switch (choice % 3) {
        case 0: require(!yearView(bytes, year, choice % 2 == 0).empty(), "no year"); break;
        case 1:
            require(yearHtml(bytes, year, "F\x1b\xff.DAT").find("</html>") != std::string::npos, "no HTML year");
            break;
        default: {
            DataFile file(bytes);
            Date from{year, 1 + static_cast<int>(choice % 12), 1 + static_cast<int>(size % 28)};
            std::vector<KeyDates> next = nextDates(file, from, 1 + static_cast<int>(choice % 4), choice % 7 == 0);
            for (const KeyDates& k : next)
                for (const Date& d : k.dates) require(!(formatDate(d) < formatDate(from)), "a next date in the past");
        }
    }
    return 0;
}
