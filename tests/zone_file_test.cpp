// The cheap date read must give the C library's answer wherever it answers
// at all: checked against localtime_r over every zone file on this machine,
// at each transition and across the years.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/posix/zone_file.h"

namespace nubo::platform {
namespace {

namespace fs = std::filesystem;

const char* const zoneFolder = "/usr/share/zoneinfo";

std::vector<std::uint8_t> bytesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::int64_t be64(const std::uint8_t* p) {
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v = v << 8 | p[i];
    return static_cast<std::int64_t>(v);
}

std::uint32_t be32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

// The 64-bit transition times of a TZif file of version 2 or later.
std::vector<std::int64_t> transitionsOf(const std::vector<std::uint8_t>& data) {
    std::vector<std::int64_t> times;
    if (data.size() < 44 || data[4] < '2') return times;
    auto count = [&](std::size_t at, int i) { return static_cast<std::size_t>(be32(&data[at + 20 + 4 * i])); };
    const std::size_t v1 =
        44 + count(0, 3) * 5 + count(0, 4) * 6 + count(0, 5) + count(0, 2) * 8 + count(0, 1) + count(0, 0);
    if (v1 + 44 > data.size()) return times;
    const std::size_t n = count(v1, 3);
    for (std::size_t i = 0; i < n && v1 + 44 + 8 * i + 8 <= data.size(); ++i)
        times.push_back(be64(&data[v1 + 44 + 8 * i]));
    return times;
}

struct Compared {
    int answered = 0;
    int declined = 0;
};

// Compares the cheap read with localtime_r under TZ=path at each instant.
void compare(const fs::path& path, const std::vector<std::int64_t>& instants, Compared& compared) {
    const std::vector<std::uint8_t> data = bytesOf(path);
    ::setenv("TZ", path.c_str(), 1);
    ::tzset();
    for (std::int64_t now : instants) {
        Today today{};
        if (!dateFromZoneData(data.data(), data.size(), now, today)) {
            ++compared.declined;
            continue;
        }
        ++compared.answered;
        time_t t = static_cast<time_t>(now);
        struct tm local {};
        ASSERT_NE(::localtime_r(&t, &local), nullptr);
        ASSERT_EQ(today.year, local.tm_year + 1900) << path << " at " << now;
        ASSERT_EQ(today.month, local.tm_mon + 1) << path << " at " << now;
        ASSERT_EQ(today.day, local.tm_mday) << path << " at " << now;
        ASSERT_EQ(today.weekday, local.tm_wday) << path << " at " << now;
    }
}

class ZoneFile : public ::testing::Test {
protected:
    void SetUp() override {
        const char* tz = ::getenv("TZ");
        savedTz = tz == nullptr ? std::nullopt : std::optional<std::string>(tz);
        if (!fs::is_directory(zoneFolder)) GTEST_SKIP() << "no zone files here (Debian: tzdata)";
    }
    void TearDown() override {
        if (savedTz)
            ::setenv("TZ", savedTz->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    std::optional<std::string> savedTz;
};

TEST_F(ZoneFile, AgreesWithLocaltimeInEveryZone) {
    Compared compared;
    int zones = 0;
    for (auto it = fs::recursive_directory_iterator(zoneFolder); it != fs::recursive_directory_iterator(); ++it) {
        const fs::directory_entry& entry = *it;
        // posix/ repeats the zones; right/ has leap seconds, which are declined.
        if (entry.is_directory() && (entry.path().filename() == "posix" || entry.path().filename() == "right")) {
            it.disable_recursion_pending();
            continue;
        }
        if (!entry.is_regular_file()) continue;
        const std::vector<std::uint8_t> data = bytesOf(entry.path());
        if (data.size() < 4 || data[0] != 'T' || data[1] != 'Z' || data[2] != 'i' || data[3] != 'f') continue;
        ++zones;
        // Around every transition, where the date flips between two offsets,
        // and every 41 days and 7 hours from 1960 to 2060.
        std::vector<std::int64_t> instants;
        for (std::int64_t t : transitionsOf(data))
            for (std::int64_t d : {-86400, -1, 0, 86400}) instants.push_back(t + d);
        for (std::int64_t t = -315619200; t < 2871763200; t += 41 * 86400 + 7 * 3600) instants.push_back(t);
        compare(entry.path(), instants, compared);
        if (HasFatalFailure()) return;
    }
    ASSERT_GT(zones, 0);
    // Most instants are plain; rules with daylight saving time past the
    // table (here: far in the future) are left to localtime_r.
    EXPECT_GT(compared.answered, compared.declined);
}

TEST_F(ZoneFile, AnswersTheCommonZonesToday) {
    // 2026-12-21 03:00 UTC: still Sunday the 20th in New York, Monday in Tokyo.
    const std::int64_t now = 1797822000;
    struct Row {
        const char* zone;
        Today today;
    } rows[] = {
        {"Etc/UTC", {2026, 12, 21, 1}},
        {"Asia/Tokyo", {2026, 12, 21, 1}},
        {"Europe/Berlin", {2026, 12, 21, 1}},
        {"America/New_York", {2026, 12, 20, 0}},
    };
    for (const Row& row : rows) {
        const fs::path path = fs::path(zoneFolder) / row.zone;
        if (!fs::exists(path)) continue;
        Today today{};
        ASSERT_TRUE(dateFromZoneFile(path.c_str(), now, today)) << row.zone;
        EXPECT_EQ(today.year, row.today.year) << row.zone;
        EXPECT_EQ(today.month, row.today.month) << row.zone;
        EXPECT_EQ(today.day, row.today.day) << row.zone;
        EXPECT_EQ(today.weekday, row.today.weekday) << row.zone;
    }
}

TEST(ZoneData, DeclinesWhatIsNotPlain) {
    Today today{};
    const std::uint8_t empty[1] = {0};
    EXPECT_FALSE(dateFromZoneData(empty, 0, 0, today));
    std::vector<std::uint8_t> notZone(200, 'x');
    EXPECT_FALSE(dateFromZoneData(notZone.data(), notZone.size(), 0, today));
    EXPECT_FALSE(dateFromZoneFile("/nonexistent/zone", 0, today));
    if (fs::exists("/usr/share/zoneinfo/right/UTC")) {
        // Leap seconds: localtime_r's business.
        EXPECT_FALSE(dateFromZoneFile("/usr/share/zoneinfo/right/UTC", 1797822000, today));
    }
    // A truncated file.
    if (fs::exists("/usr/share/zoneinfo/Europe/Berlin")) {
        std::vector<std::uint8_t> data = bytesOf("/usr/share/zoneinfo/Europe/Berlin");
        data.resize(data.size() / 2);
        EXPECT_FALSE(dateFromZoneData(data.data(), data.size(), 1797822000, today));
    }
}

}  // namespace
}  // namespace nubo::platform
