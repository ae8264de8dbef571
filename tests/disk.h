// Small file systems mounted for the time of a test (mounting needs root),
// and the data files the disk-fault tests put on them.
#pragma once

#include <errno.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "run_binary.h"

namespace nubo::testing {

inline const std::string shortData = "x\r\n-E\r\nECHO x\r\n\x1a";

// A default section of this many 60-byte lines; the batch file gets 2 + 62n
// bytes.
inline std::string dataOfLines(int lines) {
    std::string data = "x\r\n-E\r\n";
    for (int i = 0; i < lines; ++i) data += std::string(60, 'L') + "\r\n";
    return data + "\x1a";
}

// A file system mounted on a folder for the time of a test.
class Mount {
public:
    Mount(const std::string& target, const char* type, const char* options) : target_(target) {
        ::mkdir(target.c_str(), 0755);
        mounted_ = ::mount(type, target.c_str(), type, 0, options) == 0;
        if (!mounted_) error_ = std::strerror(errno);
    }
    // A read-only view of a folder: a bind mount, remounted read-only.
    static Mount readOnlyView(const std::string& folder, const std::string& target) { return Mount(target, folder); }
    ~Mount() {
        if (mounted_) ::umount2(target_.c_str(), MNT_DETACH);
    }
    Mount(const Mount&) = delete;
    Mount& operator=(const Mount&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& error() const { return error_; }

private:
    Mount(const std::string& target, const std::string& source) : target_(target) {
        ::mkdir(target.c_str(), 0755);
        mounted_ = ::mount(source.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
                   ::mount(nullptr, target.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
        if (!mounted_) error_ = std::strerror(errno);
    }

    std::string target_;
    bool mounted_ = false;
    std::string error_;
};

// NUBO started in a folder below the temporary one.
inline BinaryOptions inFolder(const std::string& name) {
    BinaryOptions options;
    options.inChild = [name] {
        if (::chdir(name.c_str()) != 0) ::_exit(123);
    };
    return options;
}

}  // namespace nubo::testing
