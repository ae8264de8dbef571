#include <gtest/gtest.h>

#include "app/command_line.h"
#include "fake_platform.h"

namespace nubo {
namespace {

std::string textOf(const std::string& tail) {
    CommandLineText text = commandLineText(Bytes(reinterpret_cast<const std::uint8_t*>(tail.data()), tail.size()));
    return std::string(text.bytes.begin(), text.bytes.begin() + static_cast<std::ptrdiff_t>(text.size));
}

TEST(CommandLineText, FollowsTheTailRules) {
    struct Row {
        std::string tail, text;
    } rows[] = {
        {"\r", ""},
        {"   \r", ""},
        {"  -e\r", "-E"},
        {"\t-E\r", "\t-E"},       // tabs are not skipped
        {"-E \r", "-E "},         // trailing blanks stay
        {"-e\0ignored\r", "-E"},  // NUL ends the text
        {"-e\rignored", "-E"},
        {"/e -@\r", "/E -@"},
        {"\x82\x61x\r", "\x82\x61X"},  // the second byte of a pair is kept
        {"\xE0\r", "\xE0"},            // CR in the second place still ends it
        {"abc\xA5z\r", "ABC\xA5Z"},    // a half-width kana byte is single
        {std::string(200, 'a'), std::string(127, 'A')},
    };
    for (const Row& row : rows) EXPECT_EQ(textOf(row.tail), row.text) << row.tail;
}

TEST(HeaderLine, OnlyTheExactOptionsWriteOne) {
    struct Row {
        std::string tail, batch;
    } rows[] = {
        {"-E\r", "ECHO OFF\r\n"},
        {"  -e\r", "ECHO OFF\r\n"},
        {"-@\r", "@ECHO OFF\r\n"},
        {"\r", ""},
        {"-E \r", ""},
        {"-E\t\r", ""},
        {"-E -@\r", ""},
        {"/E\r", ""},
        {"-ECHO\r", ""},
        {"-@E\r", ""},
    };
    for (const Row& row : rows) {
        fake::System system;
        system.commandTail = row.tail;
        system.files["NUBO.DAT"].bytes = "title\r\n";  // no section: the header line alone
        fake::run(system);
        EXPECT_EQ(system.file("NUBO.BAT"), row.batch) << row.tail;
    }
}

}  // namespace
}  // namespace nubo
