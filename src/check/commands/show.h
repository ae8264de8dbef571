// nubocheck show: what a run of nubo on a chosen day would do.
#pragma once

#include <optional>
#include <string>

#include "check/model/calendar.h"
#include "check/model/data_file.h"
#include "check/model/recording_platform.h"
#include "check/model/section_walk.h"

namespace nubo::check {

struct ShowRequest {
    std::optional<std::string> data;        // nullopt: there is no data file
    std::optional<std::uint64_t> dataSize;  // the size the system reports, when not data's
    bool dataCreatable = true;              // false: NUBO.DAT is a link to nothing
    Date date{2026, 12, 21};
    bool grph = false;
    std::string commandTail = "\r";  // as DOS hands it over: "-E\r"
};

enum class RunEnd : std::uint8_t { invalidData, noSection, sectionEnd, runError };

struct Preview {
    ShowRequest request;
    Outcome outcome;  // the run itself, through nubo's core
    RunEnd end = RunEnd::sectionEnd;
    std::optional<DataFile> file;
    Choice choice;
    std::optional<std::string> header;  // the header line the command line asks for
    std::optional<Walk> walk;           // the chosen section, line by line
    // Whether the line-by-line account gives the same records, commands and
    // end as the run; when not, only the run's own results are shown.
    bool accountAgrees = false;
};

Preview preview(const ShowRequest& request);

std::string showText(const Preview& preview, const std::string& fileName, bool utf8);
std::string showJson(const Preview& preview, const std::string& fileName);

}  // namespace nubo::check
