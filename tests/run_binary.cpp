#include "run_binary.h"

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>

#include "file_bytes.h"

extern char** environ;

namespace nubo::testing {

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "nubo-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

void TempFolder::write(const std::string& name, const std::string& bytes) const {
    std::ofstream out(*this / name, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out) throw std::runtime_error("cannot write " + name);
}

std::optional<std::string> TempFolder::read(const std::string& name) const { return fileBytes(*this / name); }

std::vector<std::string> cleanEnvironment(const BinaryOptions& options) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        std::string entry = *e;
        std::string name = entry.substr(0, entry.find('='));
        if (name == "COMSPEC" || name == "NUBO_GRPH" || name == "NUBO_RECORD" || name == "ASAN_OPTIONS" ||
            options.env.count(name))
            continue;
        bool drop = false;
        for (const std::string& u : options.unsetEnv) drop = drop || name == u;
        if (!drop) env.push_back(entry);
    }
    return env;
}

namespace {

bool writeFile(const char* path, const std::string& text) {
    int fd = ::open(path, O_WRONLY);
    if (fd < 0) return false;
    bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return written;
}

}  // namespace

// A mount namespace of its own with an empty /dev/shm, so that faketime's
// semaphore and segment, named after a process id, neither meet a stale one
// of the machine's nor outlive the run (the namespace and its tmpfs go with
// the last process in it). An unprivileged
// user gets the namespace inside a user namespace that maps only itself;
// where neither can be had, the machine's /dev/shm is used as before. Not for
// Wine: the wineserver that its first child may start must see the folders the
// tests mount later (wine-run.sh gives faketime a /dev/shm of its own there).
void privateSharedMemory() {
    uid_t uid = ::geteuid();
    gid_t gid = ::getegid();
    if (::unshare(uid == 0 ? CLONE_NEWNS : CLONE_NEWUSER | CLONE_NEWNS) != 0) return;
    // Half-made, the child would not see its own files as its own: better not run at all.
    if (uid != 0 && (!writeFile("/proc/self/setgroups", "deny") ||
                     !writeFile("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1") ||
                     !writeFile("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1")))
        ::_exit(124);
    // Private first, so that the new tmpfs does not propagate back to the machine.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) ::_exit(124);
    if (::mount("tmpfs", "/dev/shm", "tmpfs", MS_NOSUID | MS_NODEV, "mode=1777") != 0) ::_exit(124);
}

const std::string& reachableCopy(const std::string& program) {
    static TempFolder folder;
    static std::map<std::string, std::string> copies;
    auto found = copies.find(program);
    if (found != copies.end()) return found->second;
    std::filesystem::permissions(folder.path(), std::filesystem::perms(0755));
    std::string copy =
        folder / std::to_string(copies.size()) + "-" + std::filesystem::path(program).filename().string();
    std::filesystem::copy_file(program, copy);
    std::filesystem::permissions(copy, std::filesystem::perms(0755));
    return copies.emplace(program, copy).first->second;
}

StartedProcess::StartedProcess(const TempFolder& folder, std::vector<std::string> argv, std::vector<std::string> env,
                               const BinaryOptions& options) {
    std::vector<char*> argp, envp;
    for (std::string& a : argv) argp.push_back(a.data());
    argp.push_back(nullptr);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    // One file a process: two may run in the same folder at once.
    static unsigned started = 0;
    outputPath_ = folder.path() + ".stdout" + std::to_string(++started);
    pid_ = ::fork();
    if (pid_ == 0) {
        if (defaultLauncher == Launcher::direct) privateSharedMemory();
        if (::chdir(folder.path().c_str()) != 0) ::_exit(120);
        if (options.inChild) options.inChild();
        int out = ::open(outputPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int in = ::open(options.input.value_or("/dev/null").c_str(), O_RDONLY | O_NOCTTY);
        if (out < 0 || in < 0) ::_exit(121);
        ::dup2(out, 1);
        if (options.errorsToOutput) ::dup2(out, 2);
        ::dup2(in, 0);
        if (options.beforeStart) options.beforeStart();
        // NUBO finds the dispositions a login shell would give it.
        ::signal(SIGINT, SIG_DFL);
        ::signal(SIGQUIT, SIG_DFL);
        ::signal(SIGPIPE, SIG_DFL);
        if (options.asUser &&
            (::setgroups(0, nullptr) != 0 || ::setgid(*options.asUser) != 0 || ::setuid(*options.asUser) != 0))
            ::_exit(123);
        ::execve(argp[0], argp.data(), envp.data());
        ::_exit(122);
    }
}

StartedProcess::~StartedProcess() {
    if (!exitCode_) {
        ::kill(pid_, SIGKILL);
        wait();
    }
    std::filesystem::remove(outputPath_);
}

int StartedProcess::wait() {
    if (!exitCode_) {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    }
    return *exitCode_;
}

BinaryRun StartedProcess::finish() {
    BinaryRun result;
    result.exitCode = wait();
    result.output = fileBytes(outputPath_).value_or("");
    return result;
}

BinaryRun runProcess(const TempFolder& folder, std::vector<std::string> argv, std::vector<std::string> env,
                     const BinaryOptions& options) {
    return StartedProcess(folder, std::move(argv), std::move(env), options).finish();
}

std::vector<std::string> commandLine(const std::string& program, const BinaryOptions& options) {
    std::vector<std::string> argv;
    if (options.date) {
        argv.push_back(NUBO_FAKETIME);
        argv.push_back(*options.date + " 12:00:00");
    }
    argv.push_back(program);
    for (const std::string& a : options.args) argv.push_back(a);
    return argv;
}

std::vector<std::string> environmentFor(const BinaryOptions& options) {
    std::vector<std::string> env = cleanEnvironment(options);
    for (const auto& [name, value] : options.env) env.push_back(name + "=" + value);
    // faketime preloads itself ahead of the sanitizer runtime of a sanitizer build.
    if (!options.env.count("ASAN_OPTIONS")) env.push_back("ASAN_OPTIONS=verify_asan_link_order=0");
    return env;
}

BinaryRun runProgram(const TempFolder& folder, const std::string& program, const BinaryOptions& options) {
    return runProcess(folder, commandLine(program, options), environmentFor(options), options);
}

BinaryRun runNubo(const TempFolder& folder, const BinaryOptions& options) {
#ifdef NUBO_WINE_RUN
    if (options.launcher == Launcher::wineCmd) return runNuboOnWine(folder, options);
#endif
    return runProgram(folder, options.asUser ? reachableCopy(NUBO_BINARY) : NUBO_BINARY, options);
}

}  // namespace nubo::testing
