// GRPH on POSIX systems: the environment string and the Alt key where the
// system lets NUBO read it. Nothing here can press a key, so the devices are
// checked as far as this machine has them.
#include <fcntl.h>
#include <pty.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/posix/keys.h"

namespace nubo {
namespace {

using namespace platform::keys;

TEST(PosixKeys, NuboGrphOneHoldsGrph) {
    ::setenv("NUBO_GRPH", "1", 1);
    EXPECT_TRUE(grphHeld());
    ::unsetenv("NUBO_GRPH");
}

TEST(PosixKeys, OnlyKeyboardsWithAltCount) {
    std::string folder = (std::filesystem::temp_directory_path() / "nubo-keys-XXXXXX").string();
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    EXPECT_FALSE(altOnKeyboards(folder.c_str()));
    std::ofstream(folder + "/event0") << "not a device";
    EXPECT_FALSE(altOnKeyboards(folder.c_str()));
    EXPECT_FALSE(altOnKeyboards((folder + "/missing").c_str()));
    std::filesystem::remove_all(folder);
}

TEST(PosixKeys, KeyboardDevicesWhereReadable) {
    std::optional<bool> alt = altOnKeyboards("/dev/input");
    if (!alt) GTEST_SKIP() << "no keyboard device readable here";
    EXPECT_FALSE(*alt) << "Alt is held on a keyboard of this machine";
}

TEST(PosixKeys, TheShiftStateOfAVirtualConsole) {
    int master = -1, slave = -1;
    ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    EXPECT_FALSE(altOnVirtualConsole(slave));  // a pseudo-terminal is none
    ::close(master);
    ::close(slave);

    int console = ::open("/dev/tty1", O_RDONLY | O_NOCTTY | O_CLOEXEC);
    if (console < 0) GTEST_SKIP() << "no virtual console to open here (root only)";
    std::optional<bool> alt = altOnVirtualConsole(console);
    ::close(console);
    ASSERT_TRUE(alt);
    EXPECT_FALSE(*alt) << "Alt is held on this machine's console";
}

}  // namespace
}  // namespace nubo
