// nubocheck lint: what in a data file makes nubo do something else than its
// writer may think, in the form FILE:LINE:COL: error|warning: text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nubo::check {

struct Finding {
    int line;
    int column;
    bool error;
    std::string text;  // what nubo does
    std::string code;  // the finding's kind, stable for scripts: "lf-only"
    std::string hint;  // how to mend it, or empty
};

struct LintOptions {
    int year = 2026;    // the year that findings of single years speak of
    bool utf8 = false;  // Shift-JIS text in findings shown as UTF-8
    // The size the system reports; the bytes may be only the file's first ones.
    std::optional<std::uint64_t> fileSize;
};

// Findings in the order of the file.
std::vector<Finding> lint(std::string_view bytes, const LintOptions& options = {});

// The finding for a NUBO.DAT that nubo does not find in the current folder.
std::vector<Finding> missingDataFile(bool danglingLink);

// FILE:LINE:COL: error|warning: text; hint
std::string formatFinding(const std::string& fileName, const Finding& finding);

// The findings as a JSON array of {file, line, column, severity, code, message, hint}.
std::string findingsJson(const std::string& fileName, const std::vector<Finding>& findings);

}  // namespace nubo::check
