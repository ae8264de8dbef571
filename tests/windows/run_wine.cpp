// The Wine launcher of the binary runner: nubo.exe started by cmd.exe under
// Wine, through wine-run (the prefix, the code page, the wineserver).
#include <string>
#include <vector>

#include "run_binary.h"

namespace nubo::testing {
namespace {

bool isComspec(const std::string& name) { return name == "COMSPEC" || name == "ComSpec" || name == "comspec"; }

}  // namespace

std::string windowsPath(const std::string& path) {
    std::string out = "Z:";
    for (char c : path) out.push_back(c == '/' ? '\\' : c);
    return out;
}

// Wine takes ComSpec from its registry, whatever the unix environment says,
// so the interpreter is set inside, by cmd.exe, right before nubo.exe starts.
// Other names reach Wine through the unix environment; a value that is an
// absolute unix path is handed over as a Windows path.
BinaryRun runNuboOnWine(const TempFolder& folder, const BinaryOptions& options) {
    std::string line;
    for (const std::string& u : options.unsetEnv)
        if (isComspec(u)) line += "set ComSpec=&& ";
    std::vector<std::string> env = cleanEnvironment(options);
    for (const auto& [name, value] : options.env) {
        std::string v = !value.empty() && value[0] == '/' ? windowsPath(value) : value;
        if (isComspec(name))
            line += "set " + name + "=" + v + "&& ";
        else
            env.push_back(name + "=" + v);
    }
    for (const std::string& word : options.startedBy) line += word + " ";
    line += windowsPath(NUBO_BINARY);
    for (const std::string& a : options.args) line += " " + a;

    std::vector<std::string> argv = {NUBO_WINE_RUN};
    if (options.date) {
        argv.push_back("--date");
        argv.push_back(*options.date);
    }
    argv.push_back("cmd");
    argv.push_back("/c");
    argv.push_back(line);
    return runProcess(folder, argv, env, options);
}

BinaryRun runWindowsCommand(const TempFolder& folder, const std::string& line) {
    return runProcess(folder, {NUBO_WINE_RUN, "cmd", "/c", line}, cleanEnvironment({}), {});
}

}  // namespace nubo::testing
