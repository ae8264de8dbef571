#include <gtest/gtest.h>

#include <string>

#include "fake_platform.h"
#include "selection/section_lookup.h"

namespace nubo {
namespace {

SelectionBuffer bufferOf(const std::string& data) {
    SelectionBuffer buffer{};
    for (std::size_t i = 0; i < data.size() && i < buffer.bytes.size(); ++i)
        buffer.bytes[i] = static_cast<std::uint8_t>(data[i]);
    return buffer;
}

std::string keysFor(platform::Today today) {
    DateParts date = makeDateParts(today);
    std::string keys;
    for (SectionKind kind : {SectionKind::monthDay, SectionKind::monthWeek, SectionKind::weekday}) {
        SearchText text = searchTextFor(kind, date);
        keys += std::string(text.bytes + 2, text.bytes + text.size) + " ";
    }
    return keys;
}

TEST(DateKeys, SpellTodaysDate) {
    EXPECT_EQ(keysFor({2023, 4, 15, 6}), "-MD0415 -MW0436 -D6 ");
    EXPECT_EQ(keysFor({2024, 2, 29, 4}), "-MD0229 -MW0254 -D4 ");
    EXPECT_EQ(keysFor({2023, 12, 31, 0}), "-MD1231 -MW1250 -D0 ");
    EXPECT_EQ(keysFor({2026, 4, 3, 5}), "-MD0403 -MW0415 -D5 ");
}

TEST(DateKeys, WeekOfTheMonth) {
    struct Row {
        int day;
        char week;
    } rows[] = {{1, '1'},  {7, '1'},  {8, '2'},  {14, '2'}, {15, '3'},
                {21, '3'}, {22, '4'}, {28, '4'}, {29, '5'}, {31, '5'}};
    for (const Row& row : rows)
        EXPECT_EQ(makeDateParts({2026, 1, static_cast<std::uint8_t>(row.day), 0}).week, row.week) << row.day;
}

std::string lines(const std::string& line, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += line;
    return text;
}

TEST(FindSection, PositionBehindTheKey) {
    struct Row {
        std::string data;
        platform::Today today;
        std::int32_t result;
    } rows[] = {
        {"\r\n-E\r\n", {2026, 12, 21, 1}, 5},       // after an empty first line
        {"x\r\n-E\r\n", {2026, 12, 21, 1}, 6},      // found at the first line's CR
        {"-E\r\n", {2026, 12, 21, 1}, 0},           // the first line is no key line
        {"x\n-E\n", {2026, 12, 21, 1}, 0},          // LF alone is no line end
        {"x\r\n -E\r\n", {2026, 12, 21, 1}, 0},     // indented
        {"x\r\n-md0415\r\n", {2023, 4, 15, 6}, 0},  // keys are case-sensitive
        {"x\r\n-D 6\r\n", {2023, 4, 15, 6}, 0},
        {"x\r\n-D6X\r\n", {2023, 4, 15, 6}, 7},  // a key is a prefix of its line
        {"x\r\n-D\r\n", {2023, 4, 15, 6}, 0},
        {"x\r\n-MD04151\r\n", {2023, 4, 15, 6}, 11},  // points at the trailing 1
        {"x\r\n-MD0415\r\n", {2026, 4, 3, 5}, 0},     // -MW0415 is not -MD0415
        {"x\r\n-MW0415\r\n", {2023, 4, 15, 6}, 0},
        {"x\r\n-MW0415\r\n", {2026, 4, 3, 5}, 11},
        // the order of the keys decides, never the order of the lines
        {"x\r\n-E\r\n-D6\r\n-MW0436\r\n-MD0415\r\n", {2023, 4, 15, 6}, 29},
        {"x\r\n-E\r\n-D6\r\n-MW0436\r\n", {2023, 4, 15, 6}, 20},
        {"x\r\n-E\r\n-D6\r\n", {2023, 4, 15, 6}, 11},
        {"x\r\n-E1\r\n-E2\r\n", {2023, 4, 15, 6}, 6},  // the first of two wins
        {"x\r\n-EXIT\r\n", {2023, 4, 15, 6}, 6},
        {"x\r\n\x1a\r\n-E\r\n", {2023, 4, 15, 6}, 9},  // an end mark hides nothing
        // dashes inside lines begin no key, and hide none after the line's end
        {"x -E\r\n-E\r\n", {2023, 4, 15, 6}, 9},
        {"x\r\nECHO --\r\n-E\r\n", {2023, 4, 15, 6}, 15},
        {"x\r\nECHO -\r-\r\n-E\r\n", {2023, 4, 15, 6}, 16},  // a CR alone ends no line
        {"x\r\nECHO -\r\n\r\n-E\r\n", {2023, 4, 15, 6}, 16},
        {"x\r\nECHO -\r\n-D6\r\n-E\r\n", {2023, 4, 15, 6}, 15},
        {"x\r\nECHO -E", {2023, 4, 15, 6}, 0},  // no line end after the dash
        // many such lines: the same keys found
        {"x\r\n" + lines("ECHO -\r\n", 16) + "-D6\r\n", {2023, 4, 15, 6}, 135},
        {"x\r\n" + lines("ECHO -\r\n", 40) + "-MD0415\r\n-D6\r\n", {2023, 4, 15, 6}, 331},
        {"x\r\n" + lines("- -\r\n", 20) + lines("ECHO -\r\n", 20) + "\n-E\r\n-D6", {2023, 4, 15, 6}, 272},
        {"x\r\n" + lines("ECHO --\r\n", 30) + "\n-E\r\n\r-D6\r\n", {2023, 4, 15, 6}, 0},
    };
    for (const Row& row : rows) {
        fake::System system;
        system.today = row.today;
        fake::Use use(system);
        EXPECT_EQ(findSection(bufferOf(row.data)), row.result) << row.data;
    }
}

TEST(FindSection, KeysAtTheBufferEnd) {
    fake::System system;
    fake::Use use(system);
    // A key ending at byte 10240 points just past the buffer.
    EXPECT_EQ(findSection(bufferOf(std::string(10236, 'x') + "\r\n-E")), 10241);
    // A search text that would run past byte 10240 is not found.
    EXPECT_EQ(findSection(bufferOf(std::string(10237, 'x') + "\r\n-E")), 0);
}

TEST(FindSection, GrphChoosesTheAlternateSectionAlone) {
    const std::string data = "x\r\n-MD1221\r\n-E\r\n-A rest\r\n";
    struct Row {
        std::uint8_t keys;
        std::int32_t result;
        int dateReads;
    } rows[] = {
        {0x08, 19, 0},  // GRPH: the date is not even read
        {0xFF, 19, 0},  // other keys of the group held too
        {0xF7, 11, 1},  // everything but GRPH: the date keys
    };
    for (const Row& row : rows) {
        fake::System system;
        system.grphGroupKeys = row.keys;
        fake::Use use(system);
        EXPECT_EQ(findSection(bufferOf(data)), row.result);
        EXPECT_EQ(system.dateReads, row.dateReads);
        EXPECT_EQ(system.keyGroupsSensed, std::vector<std::uint8_t>{0x0E});
    }
    fake::System system;
    system.grphGroupKeys = platform::grphKeyMask;
    fake::Use use(system);
    EXPECT_EQ(findSection(bufferOf("x\r\n-MD1221\r\n-E\r\n")), 0);
}

}  // namespace
}  // namespace nubo
