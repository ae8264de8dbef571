// Runs the real nubo binary in a temporary folder.
#pragma once

#include <sys/types.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace nubo::testing {

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }
    void write(const std::string& name, const std::string& bytes) const;
    std::optional<std::string> read(const std::string& name) const;

private:
    std::string path_;
};

// How the binary is started: the program itself, with the arguments as given
// (Linux), or nubo.exe under Wine by cmd.exe, "set COMSPEC=...&& nubo.exe
// args" (tests/windows/run_wine.cpp).
enum class Launcher { direct, wineCmd };
#ifdef NUBO_WINE_RUN
inline constexpr Launcher defaultLauncher = Launcher::wineCmd;
#else
inline constexpr Launcher defaultLauncher = Launcher::direct;
#endif

struct BinaryRun {
    int exitCode = -1;   // or -signal
    std::string output;  // standard output, redirected to a file
};

struct BinaryOptions {
    // Runs in the child, in the folder, before its output file is opened and
    // NUBO is started (limits, another user, another folder).
    std::function<void()> inChild;
    std::optional<std::string> input;  // standard input; /dev/null when not given
    bool errorsToOutput = false;       // standard error into the output file too
    // Runs in the child just before the program starts, its standard handles
    // set (to put standard output elsewhere, or close it).
    std::function<void()> beforeStart;

    std::vector<std::string> args;
    Launcher launcher = defaultLauncher;
    // Under Wine: a Windows program and its arguments that start nubo.exe
    // (its command line follows them).
    std::vector<std::string> startedBy;

    std::optional<std::string> date;         // YYYY-MM-DD, through faketime
    std::map<std::string, std::string> env;  // added to a clean environment
    std::vector<std::string> unsetEnv;
    // Run as this unprivileged user id (only possible when the tests run as root).
    std::optional<unsigned> asUser;
};

// The unprivileged user and group id "nobody", for asUser.
inline constexpr unsigned nobody = 65534;

BinaryRun runNubo(const TempFolder& folder, const BinaryOptions& options);

// Any program started as runNubo starts nubo: its arguments after it, through
// faketime on the options' date, the options' environment added to a clean one.
std::vector<std::string> commandLine(const std::string& program, const BinaryOptions& options);
std::vector<std::string> environmentFor(const BinaryOptions& options);
BinaryRun runProgram(const TempFolder& folder, const std::string& program, const BinaryOptions& options);

// The pieces runNubo is made of, for the other launchers: this process's
// environment without what the options set or unset (and without what NUBO
// reads, COMSPEC, NUBO_GRPH, NUBO_RECORD); argv run in the folder with that
// environment and the options' input, user and child hook, standard output into
// a file.
std::vector<std::string> cleanEnvironment(const BinaryOptions& options);
BinaryRun runProcess(const TempFolder& folder, std::vector<std::string> argv, std::vector<std::string> env,
                     const BinaryOptions& options);

// The same program started while the test goes on; killed if still running at the end.
class StartedProcess {
public:
    StartedProcess(const TempFolder& folder, std::vector<std::string> argv, std::vector<std::string> env,
                   const BinaryOptions& options);
    ~StartedProcess();
    StartedProcess(const StartedProcess&) = delete;
    StartedProcess& operator=(const StartedProcess&) = delete;

    pid_t pid() const { return pid_; }
    // Waits for its end: the exit code, or -signal.
    int wait();
    // Waits, and what it wrote.
    BinaryRun finish();

private:
    std::string outputPath_;
    pid_t pid_ = -1;
    std::optional<int> exitCode_;
};

// Called in a child before it starts the program: a /dev/shm of its own, so
// that faketime's names, made of a process id, neither meet a stale one of
// the machine's nor outlive the run (run_binary.cpp says how).
void privateSharedMemory();

// A copy of a program that any user may run, for asUser: the checkout may lie
// under a folder that user cannot enter (root's home is 0700 on Debian).
const std::string& reachableCopy(const std::string& program);

// Under Wine (tests/windows/run_wine.cpp): nubo.exe started as the options say;
// a unix path as Windows programs there see it (drive Z: is /); one command
// line for cmd.exe ("cmd /c line") in the folder.
BinaryRun runNuboOnWine(const TempFolder& folder, const BinaryOptions& options);
std::string windowsPath(const std::string& path);
BinaryRun runWindowsCommand(const TempFolder& folder, const std::string& line);

}  // namespace nubo::testing
