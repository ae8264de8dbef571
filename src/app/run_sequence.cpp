/*
 * Drives one run in a fixed order: system start, screen, data file, batch file, section lookup,
 * section copy. The loaded data, the batch file and the scan position are kept at file level, so
 * that endRun can close the batch wherever the run stops. Data that does not load and a lookup
 * without a match print a message and leave through endRun.
 */
#include "app/run_sequence.h"

#include "app/command_line.h"
#include "console/console.h"
#include "platform/platform.h"
#include "report/run_error.h"
#include "selection/batch_file.h"
#include "selection/section_copy.h"
#include "selection/section_lookup.h"
#include "selection/selection_buffer.h"

namespace nubo {
namespace {

constexpr char banner[] = "NUBO Ver.1.02 (C) 2026 NUBO developers";
// NUBO.DATが不正です。
constexpr char invalidDataMessage[] =
    "NUBO.DAT\x82\xAA\x95s\x90\xB3\x82\xC5\x82\xB7\x81"
    "B";
// 該当するデータがありません。
constexpr char noSectionMessage[] =
    "\x8AY\x93\x96\x82\xB7\x82\xE9\x83"
    "f\x81[\x83^\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81"
    "B";
// 何かキーを押してください
constexpr char pressKeyMessage[] =
    "\x89\xBD\x82\xA9\x83L\x81[\x82\xF0\x89\x9F\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2";

// The values the whole run shares.
SelectionBuffer selectionBuffer;
BatchFile batchFile;
std::int32_t scanPosition;

void waitForKeyAfterError() {
    const ConsoleState& console = consoleState();
    // Without a raised error, or with input or output redirected, the run ends without waiting for
    // a key.
    if (!runErrorRaised() || !console.inputIsConsole || !console.outputIsConsole) return;
    reportLineBreak();
    platform::writeDirect(bytesOf(pressKeyMessage));
    platform::waitForKey();
    reportLineBreak();
}

// The first line that this run's command line asks for ("-E", "-@"), if any.
void writeHeaderLine(BatchFile& batch) {
    CommandLineText text = commandLineText();
    Bytes header = headerLineFor(text.view());
    if (!header.empty()) writeBatchLine(batch, header);
}

}  // namespace

void closeOpenFiles() { closeBatchFile(batchFile); }

// The batch file is closed before the wait, so it is not held open while the prompt stands, and
// the screen is restored only after the key.
void endRun() {
    closeOpenFiles();
    waitForKeyAfterError();
    restoreScreen();
    platform::giveBack();
    platform::exitProcess(0);
}

void run() {
    resetRunErrors();
    // endRun may close this empty value: when the data does not load, openBatchFile has not been
    // called yet.
    batchFile = BatchFile{};
    scanPosition = 0;

    // The cases after ok have no break and rely on their calls not returning.
    switch (platform::startUp()) {
        case platform::StartStatus::ok: break;
        case platform::StartStatus::silentEnd: platform::exitProcess(0);
        case platform::StartStatus::tooOld: raiseRunError(runError::dosTooOld, site::startUp);
        case platform::StartStatus::lowMemory: raiseRunError(runError::startNoMemory, site::startUp);
    }

    prepareScreen();
    printLine(bytesOf(banner));

    if (!loadSelectionBuffer(selectionBuffer)) {
        printLine(bytesOf(invalidDataMessage));
        endRun();
    }

    openBatchFile(batchFile);
    // Comes before the lookup, so a header line that was asked for is written even when no section
    // is found.
    writeHeaderLine(batchFile);

    scanPosition = findSection(selectionBuffer);
    // Position 0 stands for no match.
    if (scanPosition == 0) {
        printLine(bytesOf(noSectionMessage));
        endRun();
    }
    copySection(selectionBuffer, scanPosition, batchFile);
}

}  // namespace nubo
