// The program's texts as the tests expect them, in Shift-JIS.
#pragma once

#include <string>

#include "app/run_error.h"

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
