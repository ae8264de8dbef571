// The character conversion of each system (iconv on POSIX, code page 932 on
// Windows) gives the same bytes and fails at the same byte.
#include <gtest/gtest.h>

#include <string>

#include "check/model/editable_text.h"
#include "check/platform/text.h"

namespace nubo::check {
namespace {

constexpr std::size_t none = std::string::npos;

struct Row {
    const char* what;
    Charset from;
    std::string in;
    std::string out;  // up to the failure
    std::size_t failedAt;
};

const Row rows[] = {
    {"hiragana", Charset::cp932, "\x82\xa0", "\xe3\x81\x82", none},
    {"backslash and tilde stay ASCII", Charset::cp932, "\\~", "\\~", none},
    {"half-width katakana", Charset::cp932, "\xb1", "\xef\xbd\xb1", none},
    {"NEC special character", Charset::cp932, "\x87\x40", "\xe2\x91\xa0", none},
    {"IBM extension", Charset::cp932, "\xfa\x40", "\xe2\x85\xb0", none},
    {"user-defined area", Charset::cp932, "\xf0\x40", "\xee\x80\x80", none},
    {"lead byte at the end", Charset::cp932, "a\x82", "a", 1},
    {"lead byte before a space", Charset::cp932, "\x82\x20", "", 0},
    {"unassigned row", Charset::cp932, "ab\x85\x40", "ab", 2},
    {"single byte 80h", Charset::cp932, "\x80", "", 0},
    {"single byte A0h", Charset::cp932, "x\xa0", "x", 1},
    {"single byte FDh", Charset::cp932, "\x82\xa0\xfd", "\xe3\x81\x82", 2},
    {"to hiragana", Charset::utf8, "\xe3\x81\x82", "\x82\xa0", none},
    {"to half-width katakana", Charset::utf8, "\xef\xbd\xb1", "\xb1", none},
    {"to NEC special character", Charset::utf8, "\xe2\x91\xa0", "\x87\x40", none},
    {"euro sign", Charset::utf8, "a\xe2\x82\xac", "a", 1},
    {"character beyond the BMP", Charset::utf8, "\xf0\x9f\x98\x80", "", 0},
    {"not UTF-8", Charset::utf8, "a\xff", "a", 1},
    {"cut short", Charset::utf8, "ab\xe3\x81", "ab", 2},
    {"overlong", Charset::utf8, "\xc0\xaf", "", 0},
    {"surrogate", Charset::utf8, "x\xed\xa0\x80", "x", 1},
    {"continuation byte alone", Charset::utf8, "\x80", "", 0},
    {"C1 control", Charset::utf8, "a\xc2\x80", "a", 1},
    {"Windows' code point for A0h", Charset::utf8, "\xef\xa3\xb0", "", 0},
};

TEST(TextPlatform, RecodesAndFindsTheFirstFailingByte) {
    for (const Row& row : rows) {
        Recoded r = recode(row.in, row.from);
        EXPECT_EQ(r.failedAt, row.failedAt) << row.what;
        if (row.failedAt == none) {
            EXPECT_EQ(r.bytes, row.out) << row.what;
        } else {
            // What came before the failure converts on its own.
            EXPECT_EQ(recode(row.in.substr(0, row.failedAt), row.from).bytes, row.out) << row.what;
        }
    }
}

// Characters that iconv writes as the code of a look-alike (Windows writes
// none of them): the text is refused at that character on every system.
TEST(TextPlatform, LookAlikesAreRefusedWhereTheyStand) {
    for (std::string character : {"\xc2\xa5", "\xe2\x80\xbe", "\xe3\x80\x9c", "\xe2\x88\x92"}) {
        Conversion c = dataBytes("ECHO \xe3\x81\x82" + character + "\n");
        EXPECT_EQ(c.line, 1) << character;
        EXPECT_EQ(c.column, 7) << character;
    }
}

}  // namespace
}  // namespace nubo::check
