// The program's texts as the tests expect them, in Shift-JIS.
#pragma once

#include <string>

#include "report/run_error.h"

namespace nubo::texts {

inline const std::string banner = "NUBO Ver.1.02 (C) 2026 NUBO developers\r\n";
// NUBO.DATが不正です。
inline const std::string invalid =
    "NUBO.DAT\x82\xAA\x95s\x90\xB3\x82\xC5\x82\xB7\x81"
    "B\r\n";
// 該当するデータがありません。
inline const std::string noSection =
    "\x8AY\x93\x96\x82\xB7\x82\xE9\x83"
    "f\x81[\x83^\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81"
    "B\r\n";
// 何かキーを押してください
inline const std::string pressKey =
    "\x89\xBD\x82\xA9\x83L\x81[\x82\xF0\x89\x9F\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2";

// Error texts the end-to-end tests meet, as the user sees them; run_error_test
// holds the program's table to them.
// 引数が許される範囲ではありません(ERR=5)
inline const std::string error5 =
    "\x88\xF8\x90\x94\x82\xAA\x8B\x96\x82\xB3\x82\xEA\x82\xE9\x94\xCD\x88\xCD\x82\xC5\x82\xCD\x82\xA0\x82\xE8\x82\xDC"
    "\x82\xB9\x82\xF1(ERR=5)";
// ディスクに書き込むスペースがありません(ERR=61)
inline const std::string error61 =
    "\x83"
    "f\x83"
    "B\x83X\x83N\x82\xC9\x8F\x91\x82\xAB\x8D\x9E\x82\xDE\x83X\x83y\x81[\x83X\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB9"
    "\x82\xF1(ERR=61)";
// ファイルが多すぎます(ERR=67)
inline const std::string error67 =
    "\x83t\x83@\x83"
    "C\x83\x8B\x82\xAA\x91\xBD\x82\xB7\x82\xAC\x82\xDC\x82\xB7(ERR=67)";
// ファイル･ディスクが書き込み禁止です(ERR=70)
inline const std::string error70 =
    "\x83t\x83@\x83"
    "C\x83\x8B\xA5\x83"
    "f\x83"
    "B\x83X\x83N\x82\xAA\x8F\x91\x82\xAB\x8D\x9E\x82\xDD\x8B\xD6\x8E~\x82\xC5\x82\xB7(ERR=70)";
// パス名が不適切です(ERR=75)
inline const std::string error75 = "\x83p\x83X\x96\xBC\x82\xAA\x95s\x93K\x90\xD8\x82\xC5\x82\xB7(ERR=75)";

// The report of a numbered error: its text ends with "(ERR=n)".
inline std::string report(const std::string& text, const std::string& address) {
    return "\r\n" + text + "\r\nmodule=NUBO102  at address " + address + "\r\n";
}

// The text the program reports for a run-time error.
inline std::string errorText(RunError code) {
    Bytes text = runErrorText(code);
    return std::string(text.begin(), text.end());
}

}  // namespace nubo::texts
