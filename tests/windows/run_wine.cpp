// The Wine launcher of the binary runner: nubo.exe started by cmd.exe under
// Wine, through wine-run (the prefix, the code page, the wineserver).
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "run_binary.h"

extern char** environ;

namespace nubo::testing {
namespace {

// Runs argv in the folder with this environment, standard input from
// /dev/null and standard output into a file.
BinaryRun runProcess(const TempFolder& folder, std::vector<std::string> argv, std::vector<std::string> env) {
    std::vector<char*> argp, envp;
    for (std::string& a : argv) argp.push_back(a.data());
    argp.push_back(nullptr);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    std::string outputPath = folder.path() + ".stdout";
    pid_t child = ::fork();
    if (child == 0) {
        if (::chdir(folder.path().c_str()) != 0) ::_exit(120);
        int out = ::open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int in = ::open("/dev/null", O_RDONLY);
        if (out < 0 || in < 0) ::_exit(121);
        ::dup2(out, 1);
        ::dup2(in, 0);
        ::execve(argp[0], argp.data(), envp.data());
        ::_exit(122);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    BinaryRun result;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(outputPath, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    result.output = bytes.str();
    std::filesystem::remove(outputPath);
    return result;
}

std::vector<std::string> cleanEnvironment(const BinaryOptions& options) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        std::string entry = *e;
        std::string name = entry.substr(0, entry.find('='));
        if (name == "COMSPEC" || name == "NUBO_GRPH" || name == "NUBO_RECORD" || options.env.count(name)) continue;
        bool drop = false;
        for (const std::string& u : options.unsetEnv) drop = drop || name == u;
        if (!drop) env.push_back(entry);
    }
    return env;
}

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
    return runProcess(folder, argv, env);
}

BinaryRun runWindowsCommand(const TempFolder& folder, const std::string& line) {
    return runProcess(folder, {NUBO_WINE_RUN, "cmd", "/c", line}, cleanEnvironment({}));
}

}  // namespace nubo::testing
