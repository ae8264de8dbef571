// nubocheck as the real binary, for the command-line tests.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "run_binary.h"

namespace nubo::check {

// nubocheck run in the folder with these arguments, as the options say: its
// exit code and what it wrote to standard output and standard error.
inline testing::BinaryRun runNubocheck(const testing::TempFolder& folder, const std::vector<std::string>& arguments,
                                       testing::BinaryOptions options = {}) {
    options.args = arguments;
    options.errorsToOutput = true;
    // English unless the test asks for a language.
    options.unsetEnv.insert(options.unsetEnv.end(), {"LC_ALL", "LC_MESSAGES", "LANG"});
    return testing::runProgram(folder, NUBOCHECK_BINARY, options);
}

// The words of a command line without quoting (the tables' have no blanks in them).
inline std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string word; in >> word;) out.push_back(word);
    return out;
}

}  // namespace nubo::check
