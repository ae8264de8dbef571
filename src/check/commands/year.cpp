// nubocheck year: a calendar of one year, each day marked by the section that
// wins it, as text or as a printable HTML page.
#include <cstdlib>
#include <string>

#include "check/commands/command.h"
#include "check/model/messages.h"
#include "check/model/year_view.h"
#include "check/platform/output.h"

namespace nubo::check {

// Takes at most two operands, an optional year and then an optional file, with this year and
// NUBO.DAT as defaults. The index i moves on only when an operand is used, so whatever is left at
// the end is one too many.
int runYear(int argc, char** argv) {
    enum Option { colour = 1, html };
    static const option longOptions[] = {
        {"color", required_argument, nullptr, colour}, {"html", no_argument, nullptr, html}, {nullptr, 0, nullptr, 0}};
    ColourMode mode = ColourMode::automatic;
    bool asHtml = false;
    OptionReader options(argc, argv, "", longOptions);
    for (int c; (c = options.next()) != -1;) {
        if (c == html) {
            asHtml = true;
            continue;
        }
        // Any code other than html is handled as --color, so a new option needs its own branch
        // before this line.
        std::optional<ColourMode> m = parseColourMode(options.value());
        if (!m) usageError(fill(tr("{1}: --color takes auto, always or never"), {"year"}));
        mode = *m;
    }
    const std::vector<std::string> args = options.operands();
    int year = localToday().year;
    std::string name = "NUBO.DAT";
    std::size_t i = 0;
    auto digits = [](const std::string& a) {
        return !a.empty() && a.find_first_not_of("0123456789") == std::string::npos;
    };
    // One argument that is not a year is the file, when there is such a file.
    bool fileAlone = args.size() == 1 && !digits(args[0]) && readDataFile(args[0], 0).state != DataState::missing;
    // An operand that begins with a dash is passed over here and judged as a file name below,
    // where "-" alone is accepted and anything longer is an unknown option.
    if (i < args.size() && !fileAlone && (args[i].empty() || args[i][0] != '-')) {
        if (!digits(args[i]) && args.size() == 1)
            usageError(fill(tr("year: {1} is not a year (1 to 9999), and there is no file of that name"), {args[i]}));
        if (!digits(args[i])) usageError(fill(tr("year: {1} is not a year (1 to 9999)"), {args[i]}));
        // The length is tested first, so atoi sees four digits at most and cannot overflow. "0000"
        // gives 0 and is refused.
        if (args[i].size() > 4 || std::atoi(args[i].c_str()) < 1) usageError(tr("year: the year lies from 1 to 9999"));
        year = std::atoi(args[i].c_str());
        ++i;
    }
    if (i < args.size()) {
        if (args[i].size() > 1 && args[i][0] == '-') usageError(fill(tr("{1}: unknown option {2}"), {"year", args[i]}));
        name = args[i++];
    }
    if (i < args.size()) usageError(tr("year: too many arguments"));
    const std::string bytes = readExistingData(name);
    print(asHtml ? yearHtml(bytes, year, name) : yearView(bytes, year, colourWanted(mode), localToday()));
    return 0;
}

}  // namespace nubo::check
