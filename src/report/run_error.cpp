#include "report/run_error.h"

#include <string_view>

#include "console/console.h"
#include "platform/run_end.h"

namespace nubo {
namespace {

struct ErrorText {
    RunError code;
    std::string_view text;  // Shift-JIS; its length known when compiled, not counted at run time
};

// Each text as the system has always shown it.
constexpr ErrorText errorTexts[] = {
    // 引数が許される範囲ではありません(ERR=5)
    {5,
     "\x88\xF8\x90\x94\x82\xAA\x8B\x96\x82\xB3\x82\xEA\x82\xE9\x94\xCD\x88\xCD\x82\xC5\x82\xCD\x82"
     "\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1(ERR=5)"},
    // メモリが足りません(ERR=7)
    {7, "\x83\x81\x83\x82\x83\x8A\x82\xAA\x91\xAB\x82\xE8\x82\xDC\x82\xB9\x82\xF1(ERR=7)"},
    // 文字領域が足りません(ERR=14)
    {14, "\x95\xB6\x8E\x9A\x97\xCC\x88\xE6\x82\xAA\x91\xAB\x82\xE8\x82\xDC\x82\xB9\x82\xF1(ERR=14)"},
    // デバイスから応答がありません(ERR=24)
    {24,
     "\x83"
     "f\x83o\x83"
     "C\x83X\x82\xA9\x82\xE7\x89\x9E\x93\x9A\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1(ERR=24)"},
    // デバイスが異常です(ERR=25)
    {25,
     "\x83"
     "f\x83o\x83"
     "C\x83X\x82\xAA\x88\xD9\x8F\xED\x82\xC5\x82\xB7(ERR=25)"},
    // 用紙がありません(ERR=27)
    {27, "\x97p\x8E\x86\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1(ERR=27)"},
    // I/O デバイス に異常があります(ERR=57)
    {57,
     "I/O \x83"
     "f\x83o\x83"
     "C\x83X \x82\xC9\x88\xD9\x8F\xED\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB7(ERR=57)"},
    // ディスクに書き込むスペースがありません(ERR=61)
    {61,
     "\x83"
     "f\x83"
     "B\x83X\x83N\x82\xC9\x8F\x91\x82\xAB\x8D\x9E\x82\xDE\x83X\x83y\x81[\x83X\x82\xAA\x82\xA0\x82\xE8"
     "\x82\xDC\x82\xB9\x82\xF1(ERR=61)"},
    // ファイルが多すぎます(ERR=67)
    {67,
     "\x83t\x83@\x83"
     "C\x83\x8B\x82\xAA\x91\xBD\x82\xB7\x82\xAC\x82\xDC\x82\xB7(ERR=67)"},
    // デバイスが準備されていません(ERR=68)
    {68,
     "\x83"
     "f\x83o\x83"
     "C\x83X\x82\xAA\x8F\x80\x94\xF5\x82\xB3\x82\xEA\x82\xC4\x82\xA2\x82\xDC\x82\xB9\x82\xF1(ERR=68)"},
    // ファイル･ディスクが書き込み禁止です(ERR=70)
    {70,
     "\x83t\x83@\x83"
     "C\x83\x8B\xA5\x83"
     "f\x83"
     "B\x83X\x83N\x82\xAA\x8F\x91\x82\xAB\x8D\x9E\x82\xDD\x8B\xD6\x8E~\x82\xC5\x82\xB7(ERR=70)"},
    // ディスクが準備されていません(ERR=71)
    {71,
     "\x83"
     "f\x83"
     "B\x83X\x83N\x82\xAA\x8F\x80\x94\xF5\x82\xB3\x82\xEA\x82\xC4\x82\xA2\x82\xDC\x82\xB9\x82\xF1(ERR=71)"},
    // ディスクが異常です(ERR=72)
    {72,
     "\x83"
     "f\x83"
     "B\x83X\x83N\x82\xAA\x88\xD9\x8F\xED\x82\xC5\x82\xB7(ERR=72)"},
    // 現在サポートされていません(ERR=73)
    {73, "\x8C\xBB\x8D\xDD\x83T\x83|\x81[\x83g\x82\xB3\x82\xEA\x82\xC4\x82\xA2\x82\xDC\x82\xB9\x82\xF1(ERR=73)"},
    // パス名が不適切です(ERR=75)
    {75, "\x83p\x83X\x96\xBC\x82\xAA\x95s\x93K\x90\xD8\x82\xC5\x82\xB7(ERR=75)"},
    // 文字列領域が不正です
    {0x9000, "\x95\xB6\x8E\x9A\x97\xF1\x97\xCC\x88\xE6\x82\xAA\x95s\x90\xB3\x82\xC5\x82\xB7"},
    // スタック領域が足りません
    {0x9007,
     "\x83X\x83^\x83"
     "b\x83N\x97\xCC\x88\xE6\x82\xAA\x91\xAB\x82\xE8\x82\xDC\x82\xB9\x82\xF1"},
    // MS-DOS 2.10 以降が必要です
    {0x9800, "MS-DOS 2.10 \x88\xC8\x8D~\x82\xAA\x95K\x97v\x82\xC5\x82\xB7"},
    // ランタイム初期化中にエラーが発生しました
    {0x9801,
     "\x83\x89\x83\x93\x83^\x83"
     "C\x83\x80\x8F\x89\x8A\xFA\x89\xBB\x92\x86\x82\xC9\x83G\x83\x89\x81[\x82\xAA\x94\xAD\x90\xB6\x82"
     "\xB5\x82\xDC\x82\xB5\x82\xBD"},
    // メモリが足りません
    {0x9802, "\x83\x81\x83\x82\x83\x8A\x82\xAA\x91\xAB\x82\xE8\x82\xDC\x82\xB9\x82\xF1"},
    // メモリにエラーが発生しました
    {0x9803,
     "\x83\x81\x83\x82\x83\x8A\x82\xC9\x83G\x83\x89\x81[\x82\xAA\x94\xAD\x90\xB6\x82\xB5\x82\xDC\x82\xB5\x82\xBD"},
    // ヒープ領域が不正です
    {0x9804, "\x83q\x81[\x83v\x97\xCC\x88\xE6\x82\xAA\x95s\x90\xB3\x82\xC5\x82\xB7"},
    {6000, "R6000\r\n- stack overflow"},
    {6002, "R6002\r\n- floating point not loaded"},
};

// 未定義のエラーが発生しました(ERR=??)
constexpr char undefinedText[] =
    "\x96\xA2\x92\xE8\x8B`\x82\xCC\x83G\x83\x89\x81[\x82\xAA\x94\xAD\x90\xB6\x82\xB5\x82\xDC\x82\xB5\x82\xBD(ERR=?"
    "?)";

constexpr char moduleName[] = "NUBO102 ";

bool raised = false;
RaisedError last{0, {0, 0}};

void writeHex4(std::uint16_t value) {
    constexpr char digits[] = "0123456789ABCDEF";
    std::uint8_t text[4];
    for (int i = 3; i >= 0; --i) {
        text[i] = static_cast<std::uint8_t>(digits[value & 0x0F]);
        value = static_cast<std::uint16_t>(value >> 4);
    }
    platform::writeDirect(Bytes(text, 4));
}

bool isFatal(RunError code) { return code >= 0x9800 && code <= 0x98FF; }
bool isStartUpFailure(RunError code) { return code >= 6000 && code <= 6015; }

}  // namespace

RunError runErrorForFault(platform::Fault fault, FileRole role, FileStep step) {
    using platform::Fault;
    switch (fault) {
        case Fault::none: return 0;
        case Fault::sharingViolation:
        case Fault::writeProtected: return runError::writeProtected;
        case Fault::tooManyOpenFiles: return role == FileRole::batchFile ? runError::tooManyFiles : runError::badPath;
        case Fault::directoryFull: return runError::tooManyFiles;
        case Fault::diskFull:
            // Creating a file needs a directory entry, not data space.
            return step == FileStep::write || step == FileStep::close ? runError::diskFull : runError::tooManyFiles;
        case Fault::notReady: return runError::diskNotReady;
        case Fault::unknownUnit: return runError::deviceNotReady;
        case Fault::unknownMedia: return runError::diskFault;
        case Fault::writeFault: return runError::deviceFault;
        case Fault::noResponse: return runError::noResponse;
        case Fault::outOfPaper: return runError::outOfPaper;
        case Fault::deviceError: return runError::deviceIoError;
        case Fault::unsupported: return runError::notSupported;
        case Fault::notFound:
        case Fault::accessDenied:
        case Fault::otherFailure: return runError::badPath;
    }
    return runError::badPath;
}

Bytes runErrorText(RunError code) {
    for (const ErrorText& entry : errorTexts)
        if (entry.code == code)
            return Bytes(reinterpret_cast<const std::uint8_t*>(entry.text.data()), entry.text.size());
    return bytesOf(undefinedText);
}

bool runErrorRaised() { return raised; }

RaisedError lastRunError() { return last; }

void resetRunErrors() {
    raised = false;
    last = RaisedError{0, {0, 0}};
}

void raiseRunError(RunError code, ErrorSite where) {
    raised = true;
    last = RaisedError{code, where};
    if (isStartUpFailure(code)) {
        reportLineBreak();
        platform::writeDirect(bytesOf("run-time error "));
        platform::writeDirect(runErrorText(code));
        reportLineBreak();
        platform::exitProcess(255);
    }
    reportLineBreak();
    platform::writeDirect(runErrorText(code));
    reportLineBreak();
    if (isFatal(code)) {
        closeOpenFiles();
        platform::exitProcess(0);
    }
    platform::writeDirect(bytesOf("module="));
    platform::writeDirect(bytesOf(moduleName));
    platform::writeDirect(bytesOf(" at address "));
    writeHex4(where.segment);
    platform::writeDirect(bytesOf(":"));
    writeHex4(where.offset);
    reportLineBreak();
    endRun();
}

}  // namespace nubo
