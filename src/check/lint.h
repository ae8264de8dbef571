// nubocheck lint: what in a data file makes nubo do something else than its
// writer may think, in the form FILE:LINE:COL: error|warning: text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace nubo::check {

struct Finding {
    int line;
    int column;
    bool error;
    std::string text;
};

// Findings in the order of the file.
std::vector<Finding> lint(std::string_view bytes);

std::string formatFinding(const std::string& fileName, const Finding& finding);

}  // namespace nubo::check
