// nubocheck: lint a NUBO data file, preview any day's run, show the year.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "check/commands.h"
#include "check/platform/process.h"
#include "check/platform/text.h"

int main(int argc, char** argv) {
    using namespace nubo::check;
    holdStandardHandles();
    prepareTextOutput();
    std::vector<std::string> arguments = commandArguments(argc, argv);
    std::vector<char*> pointers;
    for (std::string& a : arguments) pointers.push_back(a.data());
    pointers.push_back(nullptr);
    int code = runCommandLine(static_cast<int>(arguments.size()), pointers.data());
    bool failed = !std::cout || std::ferror(stdout) != 0;
    if (!failed) errno = 0;
    std::cout.flush();
    if (failed || std::fflush(stdout) != 0 || std::ferror(stdout) != 0 || !std::cout) {
        std::cerr << "nubocheck: write error" << (errno != 0 ? std::string(": ") + std::strerror(errno) : "") << "\n";
        return 2;
    }
    return code;
}
