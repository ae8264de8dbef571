// nubocheck: lint a NUBO data file, preview any day's run, show the year.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "check/commands.h"
#include "check/model/messages.h"
#include "check/platform/output.h"
#include "check/platform/process.h"
#include "check/platform/text.h"

int main(int argc, char** argv) {
    using namespace nubo::check;
    // Every size nubocheck reads is bounded; memory the system will not give
    // ends it with a word, not an abort (an exception may need memory too).
    std::set_new_handler([] {
        std::fputs("nubocheck: out of memory\n", stderr);
        std::_Exit(2);
    });
    holdStandardHandles();
    prepareOutput();
    useLanguage(userReadsJapanese() ? Language::japanese : Language::english);
    std::vector<std::string> arguments = commandArguments(argc, argv);
    std::vector<char*> pointers;
    for (std::string& a : arguments) pointers.push_back(a.data());
    pointers.push_back(nullptr);
    int code = runCommandLine(static_cast<int>(arguments.size()), pointers.data());
    if (!flushOutput()) {
        printError("nubocheck: ", tr("write error"), errno != 0 ? std::string(": ") + std::strerror(errno) : "", "\n");
        return 2;
    }
    return code;
}
