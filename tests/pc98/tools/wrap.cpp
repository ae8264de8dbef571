// WRAP.COM, test-only: NUBO's line output (the core's console with the
// PC-98 system layer) on texts that NUBO's fixed lines never wrap: from
// where the cursor stands, the 14 double-byte characters of the no-data
// message, then 80 single-byte characters, then "end". Afterwards the same
// message once more through the console driver at row 20, column 1, so that
// the test can compare our text VRAM cells with the system's own.
#include "app/run_sequence.h"
#include "base/bytes.h"
#include "console/console.h"
#include "platform/platform.h"

namespace nubo {
namespace {

// 該当するデータがありません。
constexpr char message[] =
    "\x8AY\x93\x96\x82\xB7\x82\xE9\x83"
    "f\x81[\x83^\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81"
    "B";
constexpr char eighty[] = "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa";

}  // namespace

void run() {
    platform::startUp();
    prepareScreen();
    printLine(bytesOf(message));
    printLine(bytesOf(eighty));
    printLine(bytesOf("end"));
    restoreScreen();
    platform::giveBack();
    platform::placeCursor(20, 1);
    platform::writeDirect(bytesOf(message));
    platform::placeCursor(21, 1);
    platform::exitProcess(0);
}

}  // namespace nubo
