// Every run-time error text, byte for byte, against its readable form.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cerrno>
#include <map>
#include <string>

#include "report/run_error.h"
#include "texts.h"

namespace nubo {
namespace {

// The Shift-JIS bytes of a UTF-8 text, in code page 932 as MS-DOS and Windows have it.
std::string toShiftJis(const std::string& utf8) {
    iconv_t converter = iconv_open("CP932", "UTF-8");
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        ADD_FAILURE() << "iconv has no CP932";
        return {};
    }
    std::string in = utf8;
    std::string out(in.size() * 2, '\0');
    char* from = in.data();
    char* to = out.data();
    std::size_t fromLeft = in.size();
    std::size_t toLeft = out.size();
    if (iconv(converter, &from, &fromLeft, &to, &toLeft) == static_cast<std::size_t>(-1))
        ADD_FAILURE() << "not convertible: " << utf8 << " (errno " << errno << ")";
    iconv_close(converter);
    out.resize(out.size() - toLeft);
    return out;
}

const std::map<RunError, std::string> readableTexts = {
    {5, "引数が許される範囲ではありません(ERR=5)"},
    {7, "メモリが足りません(ERR=7)"},
    {14, "文字領域が足りません(ERR=14)"},
    {24, "デバイスから応答がありません(ERR=24)"},
    {25, "デバイスが異常です(ERR=25)"},
    {27, "用紙がありません(ERR=27)"},
    {57, "I/O デバイス に異常があります(ERR=57)"},
    {61, "ディスクに書き込むスペースがありません(ERR=61)"},
    {67, "ファイルが多すぎます(ERR=67)"},
    {68, "デバイスが準備されていません(ERR=68)"},
    {70, "ファイル･ディスクが書き込み禁止です(ERR=70)"},
    {71, "ディスクが準備されていません(ERR=71)"},
    {72, "ディスクが異常です(ERR=72)"},
    {73, "現在サポートされていません(ERR=73)"},
    {75, "パス名が不適切です(ERR=75)"},
    {0x9000, "文字列領域が不正です"},
    {0x9007, "スタック領域が足りません"},
    {0x9800, "MS-DOS 2.10 以降が必要です"},
    {0x9801, "ランタイム初期化中にエラーが発生しました"},
    {0x9802, "メモリが足りません"},
    {0x9803, "メモリにエラーが発生しました"},
    {0x9804, "ヒープ領域が不正です"},
    {6000, "R6000\r\n- stack overflow"},
    {6002, "R6002\r\n- floating point not loaded"},
};

// Any code without a row, so that a text added to the table without one fails too.
TEST(RunErrorText, EveryCodeHasItsReadableText) {
    const std::string undefined = toShiftJis(
        "未定義のエラーが発生しました(ERR=?"
        "?)");
    for (unsigned code = 0; code <= 0xFFFF; ++code) {
        auto row = readableTexts.find(static_cast<RunError>(code));
        const std::string expected = row == readableTexts.end() ? undefined : toShiftJis(row->second);
        ASSERT_EQ(texts::errorText(static_cast<RunError>(code)), expected) << "code " << std::hex << code;
    }
}

}  // namespace
}  // namespace nubo
